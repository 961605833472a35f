// Reading a log back, as the burst view and `vantrel-view --summary` do: every line
// parsed, the envelope and the summary built, on one thread and on one per core.
// Beside it a plain read of the same bytes from the same tmpfs, the least any reader
// must pay on one thread. Items are bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/BenchFiles.h"
#include "logread/LogReader.h"

namespace {

using namespace Bench;

// Arg: the threads, 0 for one per core.
void BM_ReadLog(benchmark::State& State) {
  const std::int64_t Bytes = LogBytes();
  TReadLogOptions Options;
  Options.Threads = static_cast<unsigned>(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(ReadLog(Files().Csv(), Options).Summary.Records);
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
BENCHMARK(BM_ReadLogPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
