// What the writer pays to put a burst's text into a file on the disk (not tmpfs),
// in CPU time of the process, with the pages dropped behind as the writer does:
// writes alone, beside writes synced as often as the writer syncs a full-rate burst
// (once for every second of its text, and at the end), in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "logging/DropBehind.h"
#include "logging/TextWriter.h"

namespace {

constexpr std::size_t TextBytes = std::size_t{8} << 20;
constexpr int Texts = 32;
// A second of a full-rate burst: a million lines of about 57 bytes.
constexpr std::uint64_t SecondBytes = 57'000'000;

std::string MakeLines() {
  std::string Text;
  for (std::size_t N = 0; Text.size() < TextBytes; ++N) Text += std::to_string(N) + ",0.123,-1.5,42,0,1,0,1\r\n";
  return Text;
}

void BM_WriteLog(benchmark::State& State) {
  const bool Synced = State.range(0) != 0;
  const std::string Lines = MakeLines();
  const std::string Name =
      (std::filesystem::temp_directory_path() / ("vantrel-bench-write-" + std::to_string(Synced))).string();
  for (auto _ : State) {
    TLogStream Stream(Name, fmLogFile);
    TTextWriter Writer(Stream, 0, 0);
    TDropBehind DropBehind(0);
    std::uint64_t NextSync = SecondBytes;
    for (int K = 0; K < Texts; ++K) {
      Writer.Write(Lines.data(), Lines.size());
      if (const auto Range = DropBehind.Written(Writer.InFile())) Stream.DropCached(*Range);
      if (Synced && Writer.InFile() >= NextSync) {
        Stream.Sync();
        NextSync += SecondBytes;
      }
    }
    if (Synced) Stream.Sync();
  }
  std::filesystem::remove(Name);
  State.SetBytesProcessed(State.iterations() * Texts * static_cast<std::int64_t>(Lines.size()));
}

}  // namespace

BENCHMARK(BM_WriteLog)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
