// A small known stream for the burst view: a ramp on A/D 0 and a square wave on D3,
// one record a microsecond from the trigger on, as a log and as its envelope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "format/CsvFormat.h"
#include "logread/Envelope.h"
#include "logread/LogReader.h"

namespace KnownStream {
inline constexpr std::uint32_t Records = 4000;
inline constexpr std::uint32_t HalfPeriod = 500;  // D3 high in odd stretches of 500 µs
inline constexpr double RampStep = 1.0 / 4096;    // A/D 0 volts a microsecond

inline bool D3At(std::uint32_t T) { return (T / HalfPeriod) % 2 == 1; }

inline std::string MakeLog() {
  std::string Log = CsvHeader;
  for (std::uint32_t T = 0; T < Records; ++T)
    Log += std::to_string(T) + "," + FormatGeneral(T * RampStep) + ",0.5,0,0,0,1," +
           (D3At(T) ? "1" : "0") + "\r\n";
  return Log;
}

// The envelope of a log, as the viewer builds it.
inline std::shared_ptr<const TEnvelopeSnapshot> ReadSnapshot(const std::string& LogPath) {
  TEnvelope Envelope;
  TReadLogOptions Options;
  Options.Envelope = &Envelope;
  ReadLog(LogPath, Options);
  return std::make_shared<const TEnvelopeSnapshot>(Envelope.Snapshot());
}
}  // namespace KnownStream
