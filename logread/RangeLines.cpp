#include "logread/RangeLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/RecordScan.h"
#include "logread/TimeSearch.h"

namespace {

// Far longer than any line: a chunk without a line end is not a log.
constexpr std::size_t ChunkBytes = 1 << 20;

bool Cancelled(const std::atomic<bool>* Cancel) { return Cancel && Cancel->load(std::memory_order_relaxed); }

bool InRange(const TTimeRange& Range, std::uint32_t TimeUs) {
  return TimeUs >= Range.FirstUs && TimeUs <= Range.LastUs;
}

struct TKeptText {
  const char* WholeEnd;  // past the last whole line looked at
  std::size_t Bytes;     // of the kept lines, now at the start
};

// Moves the kept lines among the whole lines of Text, which starts at the file's
// Offset, to its start, in their order.
TKeptText Keep(const TLogFile& File, std::uint64_t Offset, char* Text, const char* Stop, const TTimeRange& Range) {
  char* Out = Text;
  const char* P = Text;
  while (const void* Lf = std::memchr(P, '\n', static_cast<std::size_t>(Stop - P))) {
    const char* const Next = static_cast<const char*>(Lf) + 1;
    std::uint32_t TimeUs = 0;
    const TLineParse Parse = ParseLineTime(P, Next, TimeUs);
    if (!Parse.Next) File.FailAt(Offset + static_cast<std::uint64_t>(P - Text), Parse.Error);
    if (InRange(Range, TimeUs)) {
      if (Out != P) std::memmove(Out, P, static_cast<std::size_t>(Next - P));
      Out += Next - P;
    }
    P = Next;
  }
  return {P, static_cast<std::size_t>(Out - Text)};
}

}  // namespace

TRangeLines FindRangeLines(const TLogFile& File, const TTimeRange& Range, TTimeOrder Order) {
  if (Range.Whole()) return {File.DataOffset(), File.End(), std::nullopt};
  TReadLogOptions Look;
  Look.Order = Order;
  Look.Threads = 0;  // every core
  if (LogTimeOrder(File, Look) == TTimeOrder::StepsBack) return {File.DataOffset(), File.End(), Range};
  const auto [Begin, End] = FindLines(File, Range.FirstUs, Range.LastUs);
  return {Begin, End, std::nullopt};
}

bool VisitRangeText(const TLogFile& File, const TRangeLines& Lines, const std::atomic<bool>* Cancel,
                    const std::function<void(const char* Text, std::size_t Bytes)>& Visit) {
  std::vector<char> Buffer(ChunkBytes);
  for (std::uint64_t Offset = Lines.Begin; Offset < Lines.End;) {
    if (Cancelled(Cancel)) return false;
    const std::size_t Count = File.ReadAt(
        Offset, Buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Buffer.size(), Lines.End - Offset)));
    if (Count == 0) break;  // the file shrank
    if (!Lines.Keep) {
      Visit(Buffer.data(), Count);
      Offset += Count;
      continue;
    }
    const TKeptText Kept = Keep(File, Offset, Buffer.data(), Buffer.data() + Count, *Lines.Keep);
    if (Kept.WholeEnd == Buffer.data()) File.FailAt(Offset, "no line end");
    if (Kept.Bytes > 0) Visit(Buffer.data(), Kept.Bytes);
    Offset += static_cast<std::uint64_t>(Kept.WholeEnd - Buffer.data());
  }
  return true;
}

std::optional<TLineCount> CountRangeLines(const TLogFile& File, const TRangeLines& Lines,
                                          const std::atomic<bool>* Cancel) {
  TLineCount Count;
  const bool Whole = VisitRangeText(File, Lines, Cancel, [&](const char* Text, std::size_t Bytes) {
    Count.Lines += LineEnds(Text, Bytes);
    Count.Bytes += Bytes;
  });
  if (!Whole) return std::nullopt;
  return Count;
}

void ScanRangeRecords(const TLogFile& File, const TRangeLines& Lines,
                      const std::function<void(std::span<const TLogRecord>)>& Visit) {
  if (!Lines.Keep) return ScanRecords(File, Lines.Begin, Lines.End, Visit);
  std::vector<TLogRecord> Kept;
  ScanRecords(File, Lines.Begin, Lines.End, [&](std::span<const TLogRecord> Records) {
    Kept.clear();
    std::copy_if(Records.begin(), Records.end(), std::back_inserter(Kept),
                 [&](const TLogRecord& R) { return InRange(*Lines.Keep, R.TimeUs); });
    Visit(Kept);
  });
}
