#include "logread/LogReader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "logread/Envelope.h"
#include "logread/EnvelopeBuilder.h"
#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "logread/Measurements.h"
#include "logread/TimeSearch.h"

namespace {

constexpr std::size_t ChunkBytes = 4 << 20;
constexpr std::size_t MaxLogLineBytes = 128;  // the longest line the tool writes is about 105 bytes
// Far longer than any log line: a longer run of bytes without a line end is not a log.
constexpr std::size_t MaxLineBytes = 4096;

class TLogPass {
 public:
  // Counted: the pass starts at the first line, so lines can be named by number.
  TLogPass(const TLogFile& File, TEnvelope& Envelope, TMeasureBuilder* Measure, bool Counted)
      : FFile(File), FBuilder(Envelope), FMeasure(Measure), FCounted(Counted) {}

  // Parses the whole lines in [Begin, End), which starts at the file's Offset, and
  // returns where the first partial line starts.
  const char* ParseLines(const char* Begin, const char* End, std::uint64_t Offset) {
    const char* WholeEnd = Begin + std::string_view(Begin, static_cast<std::size_t>(End - Begin)).rfind('\n') + 1;
    TLogRecord Record;
    for (const char* P = Begin; P < WholeEnd;) {
      ++FLine;
      const TLineParse Parse = ParseLine(P, WholeEnd, Record);
      if (!Parse.Next) Fail(Offset + static_cast<std::uint64_t>(P - Begin), Parse.Error);
      FBuilder.Add(Record);
      if (FMeasure) FMeasure->Add(Record);
      P = Parse.Next;
    }
    if (static_cast<std::size_t>(End - WholeEnd) > MaxLineBytes) {
      ++FLine;
      Fail(Offset + static_cast<std::uint64_t>(WholeEnd - Begin), "no line end");
    }
    FBuilder.Publish();
    return WholeEnd;
  }

 private:
  [[noreturn]] void Fail(std::uint64_t LineOffset, const char* What) const {
    if (FCounted) FFile.Fail(FLine, What);
    FFile.FailAt(LineOffset, What);
  }

  const TLogFile& FFile;
  TEnvelopeBuilder FBuilder;
  TMeasureBuilder* FMeasure;
  bool FCounted;
  std::uint64_t FLine = 1;  // the header
};

// The time of the last whole line, when it has one; a bad line is left for the
// pass to report with its number.
std::optional<std::uint32_t> LastTime(const TLogFile& File) {
  char Tail[2 * MaxLogLineBytes];
  const std::uint64_t Begin = std::max(File.DataOffset(), File.End() - std::min<std::uint64_t>(File.End(), sizeof Tail));
  const std::size_t Count = File.ReadAt(Begin, Tail, static_cast<std::size_t>(File.End() - Begin));
  if (Count == 0) return std::nullopt;
  const std::string_view Text(Tail, Count - 1);  // without the last LF
  const std::size_t Start = Text.rfind('\n') + 1;  // 0 when not found
  if (Start == 0 && Begin != File.DataOffset()) return std::nullopt;
  std::uint32_t TimeUs = 0;
  if (!ParseLineTime(Tail + Start, Tail + Count, TimeUs).Next) return std::nullopt;
  return TimeUs;
}

// The file's bytes that hold the range's lines.
std::pair<std::uint64_t, std::uint64_t> BytesOf(const TLogFile& File, const TTimeRange& Range) {
  if (Range.Whole()) return {File.DataOffset(), File.End()};
  const std::uint64_t Begin = FindTime(File, Range.FromUs);
  if (Range.ToUs == TTimeRange{}.ToUs) return {Begin, File.End()};
  return {Begin, std::max(Begin, FindTime(File, Range.ToUs + 1))};
}

}  // namespace

TReadLogResult ReadLog(const std::string& Path, const TReadLogOptions& Options) {
  TLogFile File(Path);
  File.ExpectSequentialReading();
  TEnvelope Own;
  TEnvelope& Envelope = Options.Envelope ? *Options.Envelope : Own;
  if (const auto Last = LastTime(File)) Envelope.ExpectLastTime(std::min(*Last, Options.Range.ToUs));
  const auto [Begin, End] = BytesOf(File, Options.Range);
  TLogPass Pass(File, Envelope, Options.Measure, Begin == File.DataOffset());
  const std::uint64_t Origin = Options.Range.Whole() ? 0 : Begin;  // where progress counts from
  std::vector<char> Buffer(ChunkBytes + MaxLineBytes + 1);
  std::size_t Carry = 0;  // the start of a line, kept for the next chunk
  TReadLogResult Result;
  std::uint64_t Offset = Begin;
  while (Offset < End) {
    if (Options.Cancel && Options.Cancel->load(std::memory_order_relaxed)) {
      Result.Cancelled = true;
      break;
    }
    const std::size_t Wanted = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, End - Offset));
    const std::size_t Got = File.ReadAt(Offset, Buffer.data() + Carry, Wanted);
    if (Got == 0) break;  // the file shrank under us: what was read stands
    Offset += Got;
    const char* Stop = Buffer.data() + Carry + Got;
    const char* Rest = Pass.ParseLines(Buffer.data(), Stop, Offset - Got - Carry);
    Carry = static_cast<std::size_t>(Stop - Rest);
    std::memmove(Buffer.data(), Rest, Carry);
    if (Options.Progress) Options.Progress(Offset - Origin, End - Origin);
  }
  Result.Bytes = Offset - Carry;
  Result.Summary = Envelope.Summary();
  return Result;
}
