#include "export/SliceExport.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "logging/LogThreads.h"
#include "logread/LogFile.h"
#include "logread/RangeLines.h"
#include "logread/RecordScan.h"
#include "logread/ReplacingFile.h"
#include "platform/Utf8Path.h"

namespace {

// A plain copy is held by the file system, which takes one write to a file at a time:
// a second part reads while the first writes, and more only wait for the file (2.3 s
// of CPU against 0.5 s, in the same 0.4 s, for a warm log of 1.07 GB).
constexpr unsigned CopyThreads = 2;
// Each part sends its bytes on to the disk this many at a time as it goes: the sync
// before the slice replaces its target then waits for little more than the last.
constexpr std::uint64_t WriteOutBytes = 16 << 20;

// The slice's parts, each copied on a thread of its own to where it lies in the slice.
struct TSlicePlan {
  std::vector<TRangeLines> Parts;
  std::vector<std::uint64_t> At;  // in the slice, the first past the header
  // Each part's bytes; the last one's unknown where lines are kept by their time, as
  // it places nothing and is not counted.
  std::vector<std::optional<std::uint64_t>> Bytes;
};

// Where the range's lines go, cut into parts; none when Cancel stopped it. Where lines
// are kept by their time, a part's place is known only once those before it are counted.
std::optional<TSlicePlan> PlanSlice(const TLogFile& File, const TRangeLines& Lines, const TPartSplit& Split,
                                    const std::atomic<bool>* Cancel) {
  TPartSplit Parts = Split;
  if (!Lines.Keep && Parts.Threads == 0) Parts.Threads = CopyThreads;
  const std::vector<std::uint64_t> Starts =
      SplitAtLines(File, Lines.Begin, Lines.End, PartsFor(Lines.End - Lines.Begin, Parts));
  TSlicePlan Plan;
  for (std::size_t K = 0; K + 1 < Starts.size(); ++K) {
    Plan.Parts.push_back({Starts[K], Starts[K + 1], Lines.Keep});
    Plan.Bytes.emplace_back(Starts[K + 1] - Starts[K]);
  }
  std::atomic<bool> Cancelled{false};
  if (Lines.Keep) {
    Plan.Bytes.back().reset();
    RunParts(Plan.Parts.size() - 1, [&](std::size_t K) {
      const std::optional<TLineCount> Count = CountRangeLines(File, Plan.Parts[K], Cancel);
      if (Count)
        Plan.Bytes[K] = Count->Bytes;
      else
        Cancelled = true;
    });
  }
  if (Cancelled) return std::nullopt;
  Plan.At.push_back(File.DataOffset());
  for (std::size_t K = 0; K + 1 < Plan.Parts.size(); ++K) Plan.At.push_back(Plan.At.back() + *Plan.Bytes[K]);
  return Plan;
}

[[noreturn]] void FailWrite(const std::string& OutPath, const std::string& Reason) {
  throw EStreamError("Cannot write '" + OutPath + "': " + Reason);
}

// Copies one part to its place; its lines, or none when Cancel stopped it.
std::optional<std::uint64_t> CopyPart(const TLogFile& File, const TSlicePlan& Plan, std::size_t K,
                                      const TReplacingFile& Out, const std::string& OutPath,
                                      const std::atomic<bool>* Cancel) {
  TLogStream Stream(Out.Open(), OutPath);
  const std::uint64_t Start = K == 0 ? 0 : Plan.At[K];
  // Blocks set aside before the writes spare the file system finding them a page at a time.
  if (Plan.Bytes[K]) Stream.Reserve({Start, Plan.At[K] + *Plan.Bytes[K]});
  if (K == 0) {
    std::vector<char> Header(File.DataOffset());
    File.ReadAt(0, Header.data(), Header.size());  // checked when the file was opened
    Stream.WriteBuffer(Header.data(), Header.size());
  } else if (Stream.Seek(static_cast<std::int64_t>(Plan.At[K]), TSeekOrigin::Begin) == NoFilePosition) {
    FailWrite(OutPath, "cannot move to byte " + std::to_string(Plan.At[K]));
  }
  std::uint64_t Lines = 0, Bytes = 0, WrittenOut = Start;
  const bool Whole = VisitRangeText(File, Plan.Parts[K], Cancel, [&](const char* Text, std::size_t Count) {
    Stream.WriteBuffer(Text, Count);
    Lines += LineEnds(Text, Count);
    Bytes += Count;
    if (const std::uint64_t End = Plan.At[K] + Bytes; End - WrittenOut >= WriteOutBytes)
      Stream.StartWriteOut({std::exchange(WrittenOut, End), End});
  });
  if (!Whole) return std::nullopt;
  // A log cut short under the export would leave a hole in the slice.
  if (Plan.Bytes[K] && Bytes != *Plan.Bytes[K]) FailWrite(OutPath, "the log changed while it was exported");
  return Lines;
}

TSliceExport Copy(const TLogFile& File, const TSlicePlan& Plan, const TReplacingFile& Out, const std::string& OutPath,
                  const std::atomic<bool>* Cancel) {
  std::vector<std::optional<std::uint64_t>> Lines(Plan.Parts.size());
  RunParts(Lines.size(), [&](std::size_t K) { Lines[K] = CopyPart(File, Plan, K, Out, OutPath, Cancel); });
  TSliceExport Result;
  for (const std::optional<std::uint64_t>& L : Lines) {
    if (!L) return {0, true};
    Result.Lines += *L;
  }
  return Result;
}

}  // namespace

void RefuseExportTarget(const std::string& LogPath, const std::string& OutPath) {
  std::error_code Error;
  const std::filesystem::path Out = PathFromUtf8(OutPath);
  if (std::filesystem::equivalent(PathFromUtf8(LogPath), Out, Error))
    throw EFCreateError(OutPath, std::string("it is the log being exported"));
  const std::filesystem::file_status Status = std::filesystem::status(Out, Error);
  if (std::filesystem::exists(Status) && !std::filesystem::is_regular_file(Status))
    throw EFCreateError(OutPath, std::string("not a regular file"));
}

TSliceExport ExportSlice(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, const std::string& OutPath,
                         const std::atomic<bool>* Cancel, TTimeOrder Order, const TPartSplit& Split) {
  RefuseExportTarget(File.Path(), OutPath);
  const TRangeLines Lines = FindRangeLines(File, {FirstUs, LastUs}, Order);
  // A slice that ends mid-line would read as a shorter log.
  TReplacingFile Out(OutPath);
  const std::optional<TSlicePlan> Plan = PlanSlice(File, Lines, Split, Cancel);
  if (!Plan) return {0, true};
  const TSliceExport Result = Copy(File, *Plan, Out, OutPath, Cancel);
  if (!Result.Cancelled) Out.Commit();
  return Result;
}
