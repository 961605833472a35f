// A log read back the plain way: 4 MiB chunks, each line's fields parsed one after
// another with std::from_chars, the same envelope fed. The benchmark measures the
// reader's one-thread pass against it in the same run.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format/CsvFormat.h"
#include "envelope/Envelope.h"
#include "logread/EnvelopeBuilder.h"

namespace Reference {

// The fields of the line at P into R; returns past its LF, or null when it is not a log line.
inline const char* ParseLine(const char* P, const char* End, TLogRecord& R) {
  auto Number = [&](auto& Value) {
    const auto [Next, Error] = std::from_chars(P, End, Value);
    P = Next;
    return Error == std::errc();
  };
  auto Comma = [&] { return P < End && *P++ == ','; };
  R.Bits = 0;
  if (!(Number(R.TimeUs) && Comma() && Number(R.Volts[0]) && Comma() && Number(R.Volts[1]) && Comma() &&
        Number(R.Quad)))
    return nullptr;
  for (int D = 0; D < 4; ++D) {
    unsigned Bit = 0;
    if (!(Comma() && Number(Bit) && Bit <= 1)) return nullptr;
    R.Bits |= static_cast<std::uint8_t>(Bit << D);
  }
  const std::string_view Rest(P, static_cast<std::size_t>(End - P));
  R.Simultaneous = Rest.starts_with(SimultaneousNote);
  if (R.Simultaneous) P += std::strlen(SimultaneousNote);
  return std::string_view(P, static_cast<std::size_t>(End - P)).starts_with("\r\n") ? P + 2 : nullptr;
}

// The records of the log at Path; the header is skipped unchecked.
inline std::uint64_t ReadLog(const std::string& Path) {
  TEnvelope Envelope;
  TEnvelopeBuilder Builder(Envelope);
  std::FILE* In = std::fopen(Path.c_str(), "rb");
  std::vector<char> Buffer(4 << 20);
  std::size_t Carry = 0, Got = 0;
  bool Header = true;
  TLogRecord R;
  while ((Got = std::fread(Buffer.data() + Carry, 1, Buffer.size() - Carry, In)) > 0) {
    const char* P = Buffer.data();
    const char* const End = P + Carry + Got;
    if (Header) P = static_cast<const char*>(std::memchr(P, '\n', Got)) + 1;
    Header = false;
    for (const char* Next; P < End && (Next = ParseLine(P, End, R)); P = Next) Builder.Add(R);
    Carry = static_cast<std::size_t>(End - P);
    std::memmove(Buffer.data(), P, Carry);
  }
  std::fclose(In);
  Builder.Publish();
  return Envelope.Summary().Records;
}

}  // namespace Reference
