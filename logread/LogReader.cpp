#include "logread/LogReader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "envelope/Envelope.h"
#include "format/LineChunks.h"
#include "logread/EnvelopeBuilder.h"
#include "logread/LineParser.h"
#include "logread/LineParts.h"
#include "logread/LogFile.h"
#include "envelope/Measurements.h"
#include "logread/TimeOrder.h"
#include "logread/TimeSearch.h"

namespace {

// Small enough that a chunk read is still in the core's own cache when it is parsed.
constexpr std::size_t ChunkBytes = 256 << 10;
// Records parsed before they are handed on: they stay in the core's first cache.
constexpr std::size_t BatchRecords = 256;
// The buckets of an envelope that only gives the summary: few, so that runs are long
// and there is little to merge or to fault in.
constexpr std::size_t SummaryBuckets = 1024;

// What a span's lines are read into.
struct TSpanSinks {
  TEnvelope& Envelope;
  TMeasureBuilder* Measure;  // none when null
  const TTimeRange* Keep;    // only the lines whose time lies in it are taken in; all when null
};

class TLogPass {
 public:
  // Counted: the pass starts at the first line, so lines can be named by number.
  TLogPass(const TLogFile& File, const TSpanSinks& Sinks, bool Counted)
      : FFile(File), FBuilder(Sinks.Envelope), FMeasure(Sinks.Measure), FKeep(Sinks.Keep), FCounted(Counted) {}

  // Parses the whole lines of Chunk; one too long after them is no log.
  void ParseLines(const TLineChunks& Chunk) {
    const char* Begin = Chunk.Begin();
    const char* WholeEnd = Chunk.End();
    const std::uint64_t Offset = Chunk.Offset();
    TLogRecord Records[BatchRecords];
    for (const char* P = Begin; P < WholeEnd;) {
      std::size_t Count = BatchRecords;
      const char* Next = ParseUsualLines(P, WholeEnd, Records, Count);
      FLine += Count;
      if (Count == 0) {  // a line of another shape, or near the end: parsed alone
        ++FLine;
        const TLineParse Parse = ParseLine(P, WholeEnd, Records[0]);
        if (!Parse.Next) Fail(Offset + static_cast<std::uint64_t>(P - Begin), Parse.Error);
        Next = Parse.Next;
        Count = 1;
      }
      Feed(Records, Count);
      P = Next;
    }
    if (Chunk.LineTooLong()) FailNext(Chunk.CarriedOffset(), "no line end");
    FBuilder.Publish();
  }

  // What follows the last line end may only be the start of a line still being
  // written (or cut short by a burst): short, and without a line end of its own.
  void CheckTail() {
    char Tail[LineToleranceBytes + 1];
    const std::size_t Count = FFile.ReadAt(
        FFile.End(), Tail, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof Tail, FFile.Size() - FFile.End())));
    // A CR as the very last byte is a CR LF cut in two.
    if (Count > 1 && std::memchr(Tail, '\r', Count - 1)) FailNext(FFile.End(), "a line ends in CR without LF");
    if (Count > LineToleranceBytes) FailNext(FFile.End(), "no line end");
  }

 private:
  // Each consumer takes the batch in a loop of its own.
  void Feed(TLogRecord* Records, std::size_t Count) {
    if (FKeep) {
      const TTimeRange Keep = *FKeep;
      Count = static_cast<std::size_t>(
          std::remove_if(Records, Records + Count,
                         [Keep](const TLogRecord& R) { return R.TimeUs < Keep.FirstUs || R.TimeUs > Keep.LastUs; }) -
          Records);
    }
    FBuilder.Add(std::span(Records, Count));
    if (FMeasure) FMeasure->Add(std::span(Records, Count));
  }

  [[noreturn]] void Fail(std::uint64_t LineOffset, const char* What) const {
    if (FCounted) FFile.Fail(FLine, What);
    FFile.FailAt(LineOffset, What);
  }

  // The line after the last one parsed.
  [[noreturn]] void FailNext(std::uint64_t LineOffset, const char* What) {
    ++FLine;
    Fail(LineOffset, What);
  }

  const TLogFile& FFile;
  TEnvelopeBuilder FBuilder;
  TMeasureBuilder* FMeasure;
  const TTimeRange* FKeep;
  bool FCounted;
  std::uint64_t FLine = 1;  // the header
};

// The time of the last whole line, when it has one; a bad line is left for the
// pass to report with its number.
std::optional<std::uint32_t> LastTime(const TLogFile& File) {
  char Tail[2 * LongestLineBytes];
  const std::uint64_t Begin =
      std::max(File.DataOffset(), File.End() - std::min<std::uint64_t>(File.End(), sizeof Tail));
  const std::size_t Count = File.ReadAt(Begin, Tail, static_cast<std::size_t>(File.End() - Begin));
  if (Count == 0) return std::nullopt;
  const std::string_view Text(Tail, Count - 1);    // without the last LF
  const std::size_t Start = Text.rfind('\n') + 1;  // 0 when not found
  if (Start == 0 && Begin != File.DataOffset()) return std::nullopt;
  std::uint32_t TimeUs = 0;
  if (!ParseLineTime(Tail + Start, Tail + Count, TimeUs).Next) return std::nullopt;
  return TimeUs;
}

struct TSpanRead {
  std::uint64_t End = 0;  // past the last whole line read
  bool Cancelled = false;
};

// Reads the lines in [Begin, End) into Sinks, a chunk at a time; Advance gets each
// chunk's size.
TSpanRead ReadSpan(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, const TSpanSinks& Sinks,
                   const std::atomic<bool>* Cancel, const std::function<void(std::uint64_t)>& Advance) {
  TLogPass Pass(File, Sinks, Begin == File.DataOffset());
  TLineChunks Chunks(Begin, End, ChunkBytes);
  TSpanRead Result;
  while (!Chunks.AtEnd()) {
    if (Cancel && Cancel->load(std::memory_order_relaxed)) {
      Result.Cancelled = true;
      break;
    }
    if (!Chunks.Next(File)) break;
    Pass.ParseLines(Chunks);
    Advance(Chunks.Read());
  }
  // The log's own tail, read by the part that ends there.
  if (!Result.Cancelled && End == File.End()) Pass.CheckTail();
  Result.End = Chunks.CarriedOffset();
  return Result;
}

std::size_t BucketsFor(const TReadLogOptions& Options) {
  return Options.Envelope ? TEnvelope::MaxBuckets : SummaryBuckets;
}

unsigned PartsFor(std::uint64_t Bytes, const TReadLogOptions& Options) {
  return ::PartsFor(Bytes, Options.Threads, Options.MinPartBytes);
}

// What one part of the log gave.
struct TPart {
  TEnvelope Envelope;
  std::optional<TMeasureBuilder> Measure;
  TSpanRead Span;
  std::exception_ptr Error;
};

// Reads the parts between Starts on threads of their own, the first on this one,
// which also reports the progress (counted from Origin), and joins their envelopes
// and measurements in order into Envelope and Options.Measure. False when a part
// met a line that is not a log line: the single pass then reads the log again to
// report the first such line with its number.
bool ReadParts(const TLogFile& File, const std::vector<std::uint64_t>& Starts, std::optional<std::uint32_t> Last,
               std::uint64_t Origin, const TReadLogOptions& Options, const TTimeRange* Keep, TEnvelope& Envelope,
               TReadLogResult& Result) {
  const std::size_t Parts = Starts.size() - 1;
  std::vector<std::unique_ptr<TPart>> Read;
  for (std::size_t K = 0; K < Parts; ++K) {
    Read.push_back(std::make_unique<TPart>());
    if (Last) Read.back()->Envelope.ExpectLastTime(*Last, BucketsFor(Options));
    if (Options.Measure) Read.back()->Measure.emplace(Options.Measure->VelocityWindowUs());
  }
  std::atomic<std::uint64_t> Done{Starts.front()};
  auto ReadPart = [&](std::size_t K, const std::function<void(std::uint64_t)>& Advance) {
    TPart& Part = *Read[K];
    try {
      const TSpanSinks Sinks{Part.Envelope, Part.Measure ? &*Part.Measure : nullptr, Keep};
      Part.Span = ReadSpan(File, Starts[K], Starts[K + 1], Sinks, Options.Cancel, Advance);
    } catch (...) {
      Part.Error = std::current_exception();
    }
  };
  auto Report = [&] {
    if (Options.Progress) Options.Progress(Done - Origin, Starts.back() - Origin);
  };
  {
    std::vector<std::jthread> Threads;
    for (std::size_t K = 1; K < Parts; ++K)
      Threads.emplace_back(ReadPart, K, [&Done](std::uint64_t Bytes) { Done += Bytes; });
    ReadPart(0, [&](std::uint64_t Bytes) {
      Done += Bytes;
      Report();
    });
  }
  for (const auto& Part : Read) {
    try {
      if (Part->Error) std::rethrow_exception(Part->Error);
    } catch (const ELogFormatError&) {
      return false;
    }
  }
  for (const auto& Part : Read) Envelope.Append(Part->Envelope);
  // The measurements follow the lines: only those read without a hole up to here.
  Result.Bytes = Starts.front();
  for (std::size_t K = 0; K < Parts && Result.Bytes == Starts[K]; ++K) {
    Result.Bytes = Read[K]->Span.End;
    if (Options.Measure) Options.Measure->Append(*Read[K]->Measure);
  }
  for (const auto& Part : Read) Result.Cancelled = Result.Cancelled || Part->Span.Cancelled;
  Report();
  Result.Summary = Envelope.Summary();
  return true;
}

}  // namespace

TTimeOrder LogTimeOrder(const TLogFile& File, const TReadLogOptions& Options) {
  if (Options.Order != TTimeOrder::Unknown) return Options.Order;
  const std::vector<std::uint64_t> Starts =
      SplitAtLines(File, File.DataOffset(), File.End(), PartsFor(File.End() - File.DataOffset(), Options));
  std::vector<TTimeLook> Looks(Starts.size() - 1);
  std::vector<std::exception_ptr> Errors(Looks.size());
  auto Look = [&](std::size_t K) {
    try {
      Looks[K] = LookAtTimes(File, Starts[K], Starts[K + 1]);
    } catch (...) {
      Errors[K] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> Threads;
    for (std::size_t K = 1; K < Looks.size(); ++K) Threads.emplace_back(Look, K);
    Look(0);
  }
  for (const std::exception_ptr& Error : Errors)
    if (Error) std::rethrow_exception(Error);
  for (std::size_t K = 1; K < Looks.size(); ++K) Looks[0].Append(Looks[K]);
  return Looks[0].Order();
}

TReadLogResult ReadLog(const std::string& Path, const TReadLogOptions& Options) {
  TLogFile File(Path);
  File.ExpectSequentialReading();
  TEnvelope Own;
  TEnvelope& Envelope = Options.Envelope ? *Options.Envelope : Own;
  std::optional<std::uint32_t> Last = LastTime(File);
  if (Last) {
    Last = std::min(*Last, Options.Range.LastUs);
    Envelope.ExpectLastTime(*Last, BucketsFor(Options));
  }
  const bool Search = !Options.Range.Whole() && LogTimeOrder(File, Options) == TTimeOrder::Monotonic;
  // Where the time steps back, the range's lines are picked out of all of them.
  const TTimeRange* Keep = Options.Range.Whole() || Search ? nullptr : &Options.Range;
  const auto [Begin, End] =
      Search ? FindLines(File, Options.Range.FirstUs, Options.Range.LastUs) : std::pair(File.DataOffset(), File.End());
  const std::uint64_t Origin = Search ? Begin : 0;  // where progress counts from
  TReadLogResult Result;
  const std::vector<std::uint64_t> Starts = SplitAtLines(File, Begin, End, PartsFor(End - Begin, Options));
  if (Starts.size() > 2 && ReadParts(File, Starts, Last, Origin, Options, Keep, Envelope, Result)) return Result;
  std::uint64_t Done = Begin;
  const TSpanSinks Sinks{Envelope, Options.Measure, Keep};
  const TSpanRead Span = ReadSpan(File, Begin, End, Sinks, Options.Cancel, [&](std::uint64_t Bytes) {
    Done += Bytes;
    if (Options.Progress) Options.Progress(Done - Origin, End - Origin);
  });
  Result.Bytes = Span.End;
  Result.Cancelled = Span.Cancelled;
  Result.Summary = Envelope.Summary();
  return Result;
}
