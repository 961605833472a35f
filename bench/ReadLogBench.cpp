// Reading a log back, as the burst view and `vantrel-view --summary` do: every line
// parsed, the envelope and the summary built (or the summary and the measurements),
// on one thread and on one per core.
// Beside it the baseline, the plain way of parsing, and a plain read of the same
// bytes from the same tmpfs, the least any reader must pay on one thread. Items are
// bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/ReferenceReader.h"
#include "envelope/Envelope.h"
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

}  // namespace

BENCHMARK(BM_ReadLog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogSummary)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLogPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
