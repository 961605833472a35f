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

namespace {

constexpr std::size_t ChunkBytes = 4 << 20;
constexpr std::size_t MaxLogLineBytes = 128;  // the longest line the tool writes is about 105 bytes
// Far longer than any log line: a longer run of bytes without a line end is not a log.
constexpr std::size_t MaxLineBytes = 4096;

class TLogPass {
 public:
  TLogPass(const TLogFile& File, TEnvelope& Envelope) : FFile(File), FBuilder(Envelope) {}

  // Parses the whole lines in [Begin, End) and returns where the first partial line starts.
  const char* ParseLines(const char* Begin, const char* End) {
    const char* WholeEnd = Begin + std::string_view(Begin, static_cast<std::size_t>(End - Begin)).rfind('\n') + 1;
    TLogRecord Record;
    for (const char* P = Begin; P < WholeEnd;) {
      ++FLine;
      const TLineParse Parse = ParseLine(P, WholeEnd, Record);
      if (!Parse.Next) FFile.Fail(FLine, Parse.Error);
      FBuilder.Add(Record);
      P = Parse.Next;
    }
    if (static_cast<std::size_t>(End - WholeEnd) > MaxLineBytes) FFile.Fail(FLine + 1, "no line end");
    FBuilder.Publish();
    return WholeEnd;
  }

  // What follows the last line end may only be the start of a line still being
  // written (or cut short by a burst): short, and without a line end of its own.
  void CheckTail() {
    char Tail[MaxLineBytes + 1];
    const std::size_t Count = FFile.ReadAt(FFile.End(), Tail, static_cast<std::size_t>(
        std::min<std::uint64_t>(sizeof Tail, FFile.Size() - FFile.End())));
    // A CR as the very last byte is a CR LF cut in two.
    if (Count > 1 && std::memchr(Tail, '\r', Count - 1)) FFile.Fail(FLine + 1, "a line ends in CR without LF");
    if (Count > MaxLineBytes) FFile.Fail(FLine + 1, "no line end");
  }

 private:
  const TLogFile& FFile;
  TEnvelopeBuilder FBuilder;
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

}  // namespace

TReadLogResult ReadLog(const std::string& Path, const TReadLogOptions& Options) {
  TLogFile File(Path);
  File.ExpectSequentialReading();
  TEnvelope Own;
  TEnvelope& Envelope = Options.Envelope ? *Options.Envelope : Own;
  if (const auto Last = LastTime(File)) Envelope.ExpectLastTime(*Last);
  TLogPass Pass(File, Envelope);
  std::vector<char> Buffer(ChunkBytes + MaxLineBytes + 1);
  std::size_t Carry = 0;  // the start of a line, kept for the next chunk
  TReadLogResult Result;
  std::uint64_t Offset = File.DataOffset();
  while (Offset < File.End()) {
    if (Options.Cancel && Options.Cancel->load(std::memory_order_relaxed)) {
      Result.Cancelled = true;
      break;
    }
    const std::size_t Wanted = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, File.End() - Offset));
    const std::size_t Got = File.ReadAt(Offset, Buffer.data() + Carry, Wanted);
    if (Got == 0) break;  // the file shrank under us: what was read stands
    Offset += Got;
    const char* Stop = Buffer.data() + Carry + Got;
    const char* Rest = Pass.ParseLines(Buffer.data(), Stop);
    Carry = static_cast<std::size_t>(Stop - Rest);
    std::memmove(Buffer.data(), Rest, Carry);
    if (Options.Progress) Options.Progress(Offset, File.End());
  }
  if (!Result.Cancelled) Pass.CheckTail();
  Result.Bytes = Offset - Carry;
  Result.Summary = Envelope.Summary();
  return Result;
}
