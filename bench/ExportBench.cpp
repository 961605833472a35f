// Exporting the whole log of BM_Replay, as `vantrel-view --export` does: as HDF5
// plain and with --compress, beside the CSV slice (a copy of the bytes), each in one
// part (/1) and in as many as pay (/0). Items are bytes of the log; out_bytes is the
// size of what was written.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchFiles.h"
#include "export/LogExport.h"

namespace {

using namespace Bench;

void Export(benchmark::State& State, const std::string& Out, bool Compress) {
  const std::int64_t Bytes = LogBytes();
  TExportOptions Options;
  Options.Compress = Compress;
  Options.Split.Threads = static_cast<unsigned>(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(ExportLog(Files().Csv(), Out, Options));
  State.SetItemsProcessed(State.iterations() * Bytes);
  State.SetBytesProcessed(State.iterations() * Bytes);
  State.counters["out_bytes"] = static_cast<double>(std::filesystem::file_size(Out));
  std::filesystem::remove(Out);
}

void BM_ExportHdf5(benchmark::State& State) { Export(State, Files().Dir / "export.h5", false); }
void BM_ExportHdf5Compressed(benchmark::State& State) { Export(State, Files().Dir / "export.h5", true); }
void BM_ExportCsv(benchmark::State& State) { Export(State, Files().Dir / "export.csv", false); }

}  // namespace

BENCHMARK(BM_ExportHdf5)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportHdf5Compressed)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportCsv)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
