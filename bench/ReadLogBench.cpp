// Reading a log back, as the burst view and `vantrel-view --summary` do: every line
// parsed, the envelope and the summary built (or the summary and the measurements),
// on one thread and on one per core.
// Beside it the baseline, the plain way of parsing, and a plain read of the same
// bytes from the same tmpfs, the least any reader must pay on one thread. Items are
// bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/ReferenceReader.h"
#include "envelope/Envelope.h"
#include "logread/LineParser.h"
#include "logread/LogReader.h"
#include "envelope/Measurements.h"

namespace {

using namespace Bench;

// Arg: the threads, 0 for one per core.
void BM_ReadLog(benchmark::State& State) {
  const std::int64_t Bytes = LogBytes();
  TReadLogOptions Options;
  Options.Threads = static_cast<unsigned>(State.range(0));
  for (auto _ : State) {
    TEnvelope Envelope;  // the view's, at its full resolution
    Options.Envelope = &Envelope;
    benchmark::DoNotOptimize(ReadLog(Files().Csv(), Options).Summary.Records);
  }
  State.SetItemsProcessed(State.iterations() * Bytes);
  State.SetBytesProcessed(State.iterations() * Bytes);
}

// What `--summary` reads: the summary and the measurements, without the view's
// envelope. Arg: the threads, 0 for one per core.
void BM_ReadLogSummary(benchmark::State& State) {
  const std::int64_t Bytes = LogBytes();
  TReadLogOptions Options;
  Options.Threads = static_cast<unsigned>(State.range(0));
  for (auto _ : State) {
    TMeasureBuilder Measure;
    Options.Measure = &Measure;
    benchmark::DoNotOptimize(ReadLog(Files().Csv(), Options).Summary.Records);
    benchmark::DoNotOptimize(Measure.Result().Quad.Reversals);
  }
  State.SetItemsProcessed(State.iterations() * Bytes);
  State.SetBytesProcessed(State.iterations() * Bytes);
}

// One thread, fields parsed one by one with std::from_chars.
void BM_ReadLogReference(benchmark::State& State) {
  const std::int64_t Bytes = LogBytes();
  for (auto _ : State) benchmark::DoNotOptimize(Reference::ReadLog(Files().Csv()));
  State.SetItemsProcessed(State.iterations() * Bytes);
  State.SetBytesProcessed(State.iterations() * Bytes);
}

// The reader's own chunk size.
void BM_ReadLogPlainRead(benchmark::State& State) {
  const std::int64_t Bytes = LogBytes();
  std::vector<char> Buffer(4 << 20);
  for (auto _ : State) {
    const int In = open(Files().Csv().c_str(), O_RDONLY | O_CLOEXEC);
    while (read(In, Buffer.data(), Buffer.size()) > 0) benchmark::DoNotOptimize(Buffer.data());
    close(In);
  }
  State.SetItemsProcessed(State.iterations() * Bytes);
  State.SetBytesProcessed(State.iterations() * Bytes);
}

// The batched parser alone over the log's lines in memory, along each path it can
// take (Arg: its index in TLineParsePath), from the line after the header.
void BM_ParseUsualLines(benchmark::State& State) {
  const auto Path = static_cast<TLineParsePath>(State.range(0));
  const std::vector<TLineParsePath> Paths = LineParsePaths();
  if (std::find(Paths.begin(), Paths.end(), Path) == Paths.end()) return State.SkipWithError("not on this processor");
  LogBytes();  // writes the log
  std::ifstream In(Files().Csv(), std::ios::binary);
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const char* const End = Text.data() + Text.size();
  TLogRecord Records[256];
  for (auto _ : State) {
    for (const char* P = Text.data() + Text.find('\n') + 1; P < End;) {
      std::size_t Count = std::size(Records);
      const char* Next = ParseUsualLines(Path, P, End, Records, Count);
      benchmark::DoNotOptimize(Records);
      if (Count == 0) Next = ParseLine(P, End, Records[0]).Next;
      if (!Next) return State.SkipWithError("not a log");
      P = Next;
    }
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}

}  // namespace

BENCHMARK(BM_ParseUsualLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogSummary)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
