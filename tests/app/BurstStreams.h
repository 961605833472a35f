// Recorded device streams for whole bursts, and the log lines they must produce.
// Channel 0 reads 0 counts and channel 1 half scale, so every line's volts are
// "0" and "0.5" with no formatter in the expectation.
#pragma once

#include <cstdint>
#include <string>

#include "format/CsvFormat.h"
#include "format/Sample.h"
#include "support/Records.h"

namespace BurstStreams {
inline constexpr std::uint32_t D2 = 4;  // bit 2 of the digital value
inline constexpr std::uint32_t D3 = 8;
inline constexpr std::uint32_t FirstTimestamp = 1000;
inline constexpr int RecordsBeforeTrigger = 10;

// Channel 0 at 0 counts, channel 1 at half scale.
inline void AppendRecord(std::string& Stream, std::uint32_t Timestamp, std::uint32_t Digital) {
  ::AppendRecord(Stream, 0, 0x8000, Digital, Timestamp);
}

// D2 rises after RecordsBeforeTrigger records when Triggered; from there on records
// are Spacing µs apart. Gray-code steps on D0/D1 after the trigger count the encoder
// up by one a record. Without a trigger the last record alone has D3 high, so that
// a test can see when the parse worker has reached it.
inline std::string MakeStream(int RecordsAfterTrigger, bool Triggered = true, bool Encoder = false,
                              std::uint32_t Spacing = 1) {
  static constexpr std::uint32_t Gray[4] = {0, 1, 3, 2};
  std::string S;
  std::uint32_t Timestamp = FirstTimestamp;
  for (int I = 0; I < RecordsBeforeTrigger; ++I) AppendRecord(S, Timestamp++, 0);
  for (int I = 0; I < RecordsAfterTrigger; ++I, Timestamp += Spacing) {
    const bool Marked = !Triggered && I == RecordsAfterTrigger - 1;
    AppendRecord(S, Timestamp, (Triggered ? D2 : 0) | (Marked ? D3 : 0) | (Encoder ? Gray[(I + 1) % 4] : 0));
  }
  return S;
}

inline std::uint32_t LastStreamTimestamp(const std::string& Stream) {
  const auto* Last = reinterpret_cast<const std::byte*>(Stream.data() + (Stream.size() / 8 - 1) * 8);
  return ::Timestamp(LoadSample(Last).Status);
}

// Header, then one line per microsecond from the trigger (0) to Last.
inline std::string ExpectedLog(std::uint32_t Last) {
  std::string Log = CsvHeader;
  for (std::uint32_t T = 0; T <= Last; ++T) Log += std::to_string(T) + ",0,0.5,0,0,0,1,0\r\n";
  return Log;
}
}  // namespace BurstStreams
