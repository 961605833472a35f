#include "logread/RecordScan.h"

#include <algorithm>
#include <vector>

#include "logread/LineParser.h"
#include "logread/LogFile.h"

namespace {

// Far longer than any line: a chunk without a line end is not a log.
constexpr std::size_t ChunkBytes = 1 << 20;

}  // namespace

// Counted in runs of 255 bytes into one byte each, which the compiler turns into
// vector compares and adds: four times std::count's speed.
std::uint64_t LineEnds(const char* Text, std::size_t Count) {
  std::uint64_t Total = 0;
  for (std::size_t I = 0; I < Count;) {
    const std::size_t RunEnd = std::min(Count, I + 255);
    std::uint8_t Run = 0;
    for (; I < RunEnd; ++I) Run += Text[I] == '\n';
    Total += Run;
  }
  return Total;
}

void ScanRecords(const TLogFile& File, std::uint64_t Begin, std::uint64_t End,
                 const std::function<void(std::span<const TLogRecord>)>& Visit) {
  std::vector<char> Buffer(ChunkBytes);
  std::vector<TLogRecord> Records;
  while (Begin < End) {
    const std::size_t Count =
        File.ReadAt(Begin, Buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Buffer.size(), End - Begin)));
    if (Count == 0) return;  // the file shrank: what was read stands
    const std::string_view Text(Buffer.data(), Count);
    const char* const WholeEnd = Buffer.data() + Text.rfind('\n') + 1;  // Buffer.data() without a line end
    if (WholeEnd == Buffer.data()) File.FailAt(Begin, "no line end");
    Records.clear();
    for (const char* P = Buffer.data(); P < WholeEnd;) {
      const TLineParse Parse = ParseLine(P, WholeEnd, Records.emplace_back());
      if (!Parse.Next) File.FailAt(Begin + static_cast<std::uint64_t>(P - Buffer.data()), Parse.Error);
      P = Parse.Next;
    }
    Visit(Records);
    Begin += static_cast<std::uint64_t>(WholeEnd - Buffer.data());
  }
}

