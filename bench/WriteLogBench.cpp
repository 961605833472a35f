// What the writer pays to put a burst's text into a file on the disk (not tmpfs),
// in CPU time of the process: through the system's cache, past it with the text
// copied into the stage, and past it from the parse worker's aligned texts, in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "logging/WriteStage.h"

namespace {

// 8 MiB of lines and half a block, so that the texts' leads take two values.
constexpr std::size_t TextBytes = (std::size_t{8} << 20) + DirectWriteAlignment / 2;
constexpr int Texts = 32;

std::string MakeLines() {
  std::string Text;
  for (std::size_t N = 0; Text.size() < TextBytes; ++N) Text += std::to_string(N) + ",0.123,-1.5,42,0,1,0,1\r\n";
  Text.resize(TextBytes);
  return Text;
}

enum TMode { Cached, DirectCopied, DirectAligned };

void BM_WriteLog(benchmark::State& State) {
  const auto Mode = static_cast<TMode>(State.range(0));
  const std::string Lines = MakeLines();
  std::vector<TAlignedText> Aligned;
  for (std::size_t Lead : {std::size_t{0}, TextBytes % DirectWriteAlignment}) {
    TAlignedText& Text = Aligned.emplace_back(Lead, TextBytes);
    std::memcpy(Text.data(), Lines.data(), TextBytes);
    Text.SetSize(TextBytes);
  }
  const std::string Name =
      (std::filesystem::temp_directory_path() / ("vantrel-bench-write-" + std::to_string(Mode))).string();
  for (auto _ : State) {
    TLogStream Stream(Name, fmLogFile);
    TWriteStage Stage(Stream, 0, Mode != Cached, 0);
    for (int K = 0; K < Texts; ++K) {
      if (Mode == DirectAligned)
        Stage.Append(Aligned[K % 2]);
      else
        Stage.Append(Lines.data(), Lines.size());
      Stage.Flush();  // the queue runs dry after every text
    }
  }
  std::filesystem::remove(Name);
  State.SetBytesProcessed(State.iterations() * Texts * static_cast<std::int64_t>(TextBytes));
}

}  // namespace

BENCHMARK(BM_WriteLog)
    ->ArgName("mode")
    ->Arg(Cached)
    ->Arg(DirectCopied)
    ->Arg(DirectAligned)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
