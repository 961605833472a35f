// A small known stream for the burst view: a ramp on A/D 0 and a square wave on D3,
// one record a microsecond from the trigger on, as a log and as its envelope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "format/CsvFormat.h"
#include "envelope/Envelope.h"
#include "logread/LogReader.h"

namespace KnownStream {
inline constexpr std::uint32_t Records = 4000;
inline constexpr std::uint32_t HalfPeriod = 500;  // D3 high in odd stretches of 500 µs
inline constexpr double RampStep = 1.0 / 4096;    // A/D 0 volts a microsecond

inline bool D3At(std::uint32_t T) { return (T / HalfPeriod) % 2 == 1; }

inline std::string MakeLog() {
  std::string Log = CsvHeader;
  for (std::uint32_t T = 0; T < Records; ++T)
    Log += std::to_string(T) + "," + FormatGeneral(T * RampStep) + ",0.5,0,0,0,1," + (D3At(T) ? "1" : "0") + "\r\n";
  return Log;
}

// The same lines but for their time, which steps back 1.5 ms after 2 ms and 0.5 ms
// after another 1.5 ms: 1500 to 1999 µs come three times, 500 to 1499 twice.
inline std::uint32_t SteppingTime(std::uint32_t Line) {
  return Line < 2000 ? Line : Line < 3500 ? Line - 1500 : Line - 2000;
}

// Line K of the stepping log, CR LF included.
inline std::string SteppingLine(std::uint32_t K) {
  return std::to_string(SteppingTime(K)) + "," + FormatGeneral(K * RampStep) + ",0.5,0,0,0,1," + (D3At(K) ? "1" : "0") +
         "\r\n";
}

inline std::string MakeSteppingLog() {
  std::string Log = CsvHeader;
  for (std::uint32_t K = 0; K < Records; ++K) Log += SteppingLine(K);
  return Log;
}

// The header and the stepping log's lines whose time lies in [FirstUs, LastUs], in order.
inline std::string SteppingSlice(std::uint32_t FirstUs, std::uint32_t LastUs) {
  std::string Slice = CsvHeader;
  for (std::uint32_t K = 0; K < Records; ++K)
    if (SteppingTime(K) >= FirstUs && SteppingTime(K) <= LastUs) Slice += SteppingLine(K);
  return Slice;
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
