/*
 * Finds the lines of a time range and passes on their text, their count or their records.
 * FindRangeLines comes first and settles the method: either a stretch of bytes that is taken
 * whole, or the whole log with a range to keep. The visiting functions then follow the Keep field,
 * copying the stretch straight through when it is empty and testing each line's time when it is
 * set. Cancelling ends a text visit early with false.
 */
#include "logread/RangeLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format/LineChunks.h"
#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/RecordScan.h"
#include "logread/TimeSearch.h"

namespace {

constexpr std::size_t ChunkBytes = 1 << 20;

bool Cancelled(const std::atomic<bool>* Cancel) { return Cancel && Cancel->load(std::memory_order_relaxed); }

bool InRange(const TTimeRange& Range, std::uint32_t TimeUs) {
  // Both ends belong to the range.
  return TimeUs >= Range.FirstUs && TimeUs <= Range.LastUs;
}

// Moves the kept lines among the whole lines of Text, which starts at the file's
// Offset, to its start, in their order: their bytes.
std::size_t Keep(const TLogFile& File, std::uint64_t Offset, char* Text, const char* Stop, const TTimeRange& Range) {
  // Out never passes P, so moving a line down cannot overwrite one not yet looked at. With lines
  // of 10, 12 and 11 bytes and the middle one out of range, the third moves from 22 to 10 and the
  // result is 21.
  char* Out = Text;
  const char* P = Text;
  while (const void* Lf = std::memchr(P, '\n', static_cast<std::size_t>(Stop - P))) {
    const char* const Next = static_cast<const char*>(Lf) + 1;
    std::uint32_t TimeUs = 0;
    const TLineParse Parse = ParseLineTime(P, Next, TimeUs);
    if (!Parse.Next) File.FailAt(Offset + static_cast<std::uint64_t>(P - Text), Parse.Error);
    if (InRange(Range, TimeUs)) {
      // The old and new places of a line can overlap, which memcpy does not allow.
      if (Out != P) std::memmove(Out, P, static_cast<std::size_t>(Next - P));
      Out += Next - P;
    }
    P = Next;
  }
  return static_cast<std::size_t>(Out - Text);
}

// The text of [Begin, End) as it is, a chunk at a time.
bool VisitText(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, const std::atomic<bool>* Cancel,
               const std::function<void(const char* Text, std::size_t Bytes)>& Visit) {
  // Chunks are cut by size, not at line ends, so Visit may get a line in two pieces.
  std::vector<char> Buffer(ChunkBytes);
  for (std::uint64_t Offset = Begin; Offset < End;) {
    if (Cancelled(Cancel)) return false;
    const std::size_t Count = File.ReadAt(
        Offset, Buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Buffer.size(), End - Offset)));
    if (Count == 0) break;  // the file shrank
    Visit(Buffer.data(), Count);
    Offset += Count;
  }
  return true;
}

}  // namespace

TRangeLines FindRangeLines(const TLogFile& File, const TTimeRange& Range, TTimeOrder Order) {
  // The whole range needs no look at the times, whatever their order.
  if (Range.Whole()) return {File.DataOffset(), File.End(), std::nullopt};
  TReadLogOptions Look;
  Look.Order = Order;
  Look.Threads = 0;  // every core
  // Where time steps back, the range's lines need not lie together, so bisection cannot find them
  // and the range is handed on as a filter.
  if (LogTimeOrder(File, Look) == TTimeOrder::StepsBack) return {File.DataOffset(), File.End(), Range};
  const auto [Begin, End] = FindLines(File, Range.FirstUs, Range.LastUs);
  return {Begin, End, std::nullopt};
}

bool VisitRangeText(const TLogFile& File, const TRangeLines& Lines, const std::atomic<bool>* Cancel,
                    const std::function<void(const char* Text, std::size_t Bytes)>& Visit) {
  if (!Lines.Keep) return VisitText(File, Lines.Begin, Lines.End, Cancel, Visit);
  TLineChunks Chunks(Lines.Begin, Lines.End, ChunkBytes);
  while (!Chunks.AtEnd()) {
    if (Cancelled(Cancel)) return false;
    if (!Chunks.Next(File)) break;
    // The kept lines are packed at the start of the chunk's own buffer, so Visit has to use the
    // text before the next chunk is read.
    const std::size_t Kept = Keep(File, Chunks.Offset(), Chunks.Begin(), Chunks.End(), *Lines.Keep);
    if (Kept > 0) Visit(Chunks.Begin(), Kept);
  }
  // The filter works on whole lines; bytes left over without a line end are reported rather than
  // dropped in silence.
  if (Chunks.LineWithoutEnd()) File.FailAt(Chunks.CarriedOffset(), "no line end");
  return true;
}

std::optional<TLineCount> CountRangeLines(const TLogFile& File, const TRangeLines& Lines,
                                          const std::atomic<bool>* Cancel) {
  TLineCount Count;
  const bool Whole = VisitRangeText(File, Lines, Cancel, [&](const char* Text, std::size_t Bytes) {
    Count.Lines += LineEnds(Text, Bytes);
    Count.Bytes += Bytes;
  });
  // A cancelled visit has counted just some of the lines, so no count is given.
  if (!Whole) return std::nullopt;
  return Count;
}

void ScanRangeRecords(const TLogFile& File, const TRangeLines& Lines,
                      const std::function<void(std::span<const TLogRecord>)>& Visit) {
  if (!Lines.Keep) return ScanRecords(File, Lines.Begin, Lines.End, Visit);
  std::vector<TLogRecord> Kept;
  ScanRecords(File, Lines.Begin, Lines.End, [&](std::span<const TLogRecord> Records) {
    // Cleared for each batch but keeping its memory; the span given to Visit holds until the next
    // batch.
    Kept.clear();
    std::copy_if(Records.begin(), Records.end(), std::back_inserter(Kept),
                 [&](const TLogRecord& R) { return InRange(*Lines.Keep, R.TimeUs); });
    // Called even when no record of the batch is in range, so Visit has to accept an empty span.
    Visit(Kept);
  });
}
