#include "logread/TimeSearch.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "format/LineChunks.h"
#include "logread/LineParser.h"
#include "logread/LogFile.h"

namespace {

// A whole line of the longest kind a reader takes, so that a probe holds the line it finds.
constexpr std::size_t ProbeBytes = LineToleranceBytes + 1;
// Below this span the bisection stops and the lines are read in a row.
constexpr std::uint64_t ScanBytes = 16 << 10;
constexpr std::size_t FirstReadBytes = 4 << 10, ReadBytes = 256 << 10;

// The start of the first line at or after Offset (Offset > DataOffset), and its time;
// false when that line would start at or after Limit.
bool LineFrom(const TLogFile& File, std::uint64_t Offset, std::uint64_t Limit, std::uint64_t& Start,
              std::uint32_t& TimeUs) {
  char Probe[2 * ProbeBytes];
  const std::size_t Count = File.ReadAt(
      Offset - 1, Probe, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof Probe, Limit - Offset + 1)));
  const char* End = Probe + Count;
  const char* Lf = std::find(static_cast<const char*>(Probe), End, '\n');
  if (Lf == End) {
    if (Count == sizeof Probe) File.FailAt(Offset, "no line end");
    return false;
  }
  Start = Offset + static_cast<std::uint64_t>(Lf - Probe);  // Probe[0] is at Offset - 1
  if (Start >= Limit) return false;
  if (!ParseLineTime(Lf + 1, End, TimeUs).Next) {
    // The line may run past the probe only when the probe was cut short by Limit.
    File.FailAt(Start, "expected the time and a line end");
  }
  return true;
}

// Calls Visit(Offset, Line) for each whole line in [Begin, End) until it returns false.
// The reads start small, since a search mostly needs a few lines, and grow for a long
// scan.
template <typename TVisit>
void ScanLines(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, TVisit Visit) {
  TLineChunks Chunks(Begin, End, ReadBytes, FirstReadBytes);
  while (Chunks.Next(File))
    for (const char *P = Chunks.Begin(), *Lf; (Lf = std::find(P, Chunks.End(), '\n')) != Chunks.End(); P = Lf + 1)
      if (!Visit(Chunks.Offset() + static_cast<std::uint64_t>(P - Chunks.Begin()), P, Lf + 1)) return;
  // Short of the end, the file shrank under the line.
  if (!Chunks.AtEnd() || Chunks.Carried() > 0) File.FailAt(Chunks.CarriedOffset(), "no line end");
}

std::uint32_t TimeOf(const TLogFile& File, std::uint64_t Offset, const char* Begin, const char* End) {
  std::uint32_t TimeUs = 0;
  if (!ParseLineTime(Begin, End, TimeUs).Next) File.FailAt(Offset, "expected the time");
  return TimeUs;
}

}  // namespace

std::uint64_t FindTime(const TLogFile& File, std::uint32_t TimeUs) {
  // Every line before Low is earlier than TimeUs; the line at High (or the end) is not.
  std::uint64_t Low = File.DataOffset(), High = File.End();
  while (High - Low > ScanBytes) {
    std::uint64_t Start = 0;
    std::uint32_t Time = 0;
    if (!LineFrom(File, Low + (High - Low) / 2, High, Start, Time)) break;
    if (Time < TimeUs)
      Low = Start + 1;  // inside the line at Start, which is earlier
    else
      High = Start;
  }
  std::uint64_t Found = High;
  // Low may sit inside a line known to be earlier: the scan starts at the next line.
  if (Low != File.DataOffset()) {
    std::uint64_t Start = 0;
    std::uint32_t Time = 0;
    if (!LineFrom(File, Low, High, Start, Time)) return High;
    Low = Start;
  }
  ScanLines(File, Low, High, [&](std::uint64_t Offset, const char* Begin, const char* End) {
    if (TimeOf(File, Offset, Begin, End) < TimeUs) return true;
    Found = Offset;
    return false;
  });
  return Found;
}

std::pair<std::uint64_t, std::uint64_t> FindLines(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs) {
  const std::uint64_t Begin = FindTime(File, FirstUs);
  const std::uint64_t End = LastUs == LastMicrosecond ? File.End() : std::max(Begin, FindTime(File, LastUs + 1));
  return {Begin, End};
}

TRecordRange ReadRange(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, std::size_t MaxRecords) {
  TRecordRange Range;
  ScanLines(File, FindTime(File, FirstUs), File.End(), [&](std::uint64_t Offset, const char* Begin, const char* End) {
    TLogRecord Record;
    if (!ParseLine(Begin, End, Record).Next) File.FailAt(Offset, "not a log line");
    if (Record.TimeUs > LastUs) return false;
    if (Range.Records.size() == MaxRecords) {
      Range.Complete = false;
      return false;
    }
    Range.Records.push_back(Record);
    return true;
  });
  return Range;
}

std::optional<TLogRecord> RecordAt(const TLogFile& File, std::uint32_t TimeUs) {
  const std::uint64_t After = TimeUs == LastMicrosecond ? File.End() : FindTime(File, TimeUs + 1);
  // The line ending at After, or the first line.
  const std::uint64_t Begin = After == File.DataOffset()
                                  ? After
                                  : std::max(File.DataOffset(), After - std::min<std::uint64_t>(After, ProbeBytes));
  char Text[2 * ProbeBytes];
  const std::size_t Count =
      File.ReadAt(Begin, Text, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof Text, File.End() - Begin)));
  if (Count == 0) return std::nullopt;
  std::size_t Start = 0;
  if (After != File.DataOffset()) {
    const std::size_t LineEnd = static_cast<std::size_t>(After - Begin) - 1;  // its LF
    const std::size_t Lf = std::string_view(Text, LineEnd).rfind('\n');
    Start = Lf == std::string_view::npos ? 0 : Lf + 1;
  }
  TLogRecord Record;
  if (!ParseLine(Text + Start, Text + Count, Record).Next) File.FailAt(Begin + Start, "not a log line");
  return Record;
}
