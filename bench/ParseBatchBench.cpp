// The parse worker's block step on full 1 MiB blocks in the logging state, against
// the plain reference formatter in the same run. The text goes to a real log writer
// on /dev/null, so the writer's thread and the frees are paid but the disk is not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "acquisition/AcqState.h"
#include "platform/HeapTuning.h"
#include "acquisition/ParseThread.h"
#include "format/Sample.h"
#include "bench/BenchRecords.h"
#include "tests/support/ReferenceFormatter.h"
#include "logging/LogThreads.h"
#include "envelope/Envelope.h"

namespace {

constexpr std::uint32_t BlockRecords = 131072;
constexpr int BlockCount = 4;
constexpr std::uint32_t TriggerTime = 5000000;

const std::vector<std::byte>& Blocks() {
  // Contiguous records a few seconds after the trigger.
  static const std::vector<std::byte> B =
      Bench::MakeRecords(std::size_t{BlockCount} * BlockRecords, 0, TriggerTime + 2000000);
  return B;
}

// A burst in full flow: triggered long ago, with a duration that never ends it.
void EnterLogging() {
  DurationMicros = 0xFFFFFFFF;
  StopRequested = false;
  RangeCodes[0] = 6;
  RangeCodes[1] = 6;
  TriggerTimestamp = TriggerTime;
  PrevDigital = 4;
  WriteAcqState(asLogging);
}

template <typename TStep>
void RunBlocks(benchmark::State& State, TStep Step) {
  const std::byte* Records = Blocks().data();
  int Block = 0;
  for (auto _ : State) {
    Step(Records + std::size_t(Block) * BlockRecords * SampleBytes);
    Block = (Block + 1) % BlockCount;
  }
  State.SetItemsProcessed(State.iterations() * BlockRecords);
}

void RunParseBatch(benchmark::State& State, TEnvelope* Envelope) {
  TLogThread Log("/dev/null");
  TParseThread Parse(&Log, Envelope);
  Parse.WaitUntilIdle();  // the worker's start resets the shared state
  EnterLogging();
  RunBlocks(State, [&](const std::byte* Records) { Parse.ParseBatch(Records, BlockRecords); });
}

void BM_ParseBatch(benchmark::State& State) { RunParseBatch(State, nullptr); }

// The same with the burst view's envelope fed, fresh for each run: its buckets are
// then as fine as two seconds into a burst allow.
void BM_ParseBatchWithEnvelope(benchmark::State& State) {
  TEnvelope Envelope;
  RunParseBatch(State, &Envelope);
}

// The envelope's cost with the noise of a shared machine taken out: two workers, one
// feeding an envelope, take turns on the same blocks, so that both meet the machine
// in the same state. The counter is the median of the per-block time ratios.
void RunFeedCost(benchmark::State& State, bool Measure, const char* Counter) {
  TLogThread Log("/dev/null");
  TEnvelope Envelope;
  TParseThread Plain(&Log), Feeding(&Log, &Envelope, DefaultBacklogLimits(), Measure);
  EnterLogging();
  const auto Time = [](TParseThread& Parse, const std::byte* Records) {
    const auto Start = std::chrono::steady_clock::now();
    Parse.ParseBatch(Records, BlockRecords);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  };
  std::vector<double> Ratios;
  RunBlocks(State, [&](const std::byte* Records) {
    // Each goes first every other time, so that neither always finds the caches warm.
    const bool PlainFirst = Ratios.size() % 2 == 0;
    const double First = Time(PlainFirst ? Plain : Feeding, Records);
    const double Second = Time(PlainFirst ? Feeding : Plain, Records);
    Ratios.push_back(PlainFirst ? Second / First : First / Second);
  });
  std::nth_element(Ratios.begin(), Ratios.begin() + Ratios.size() / 2, Ratios.end());
  State.counters[Counter] = (Ratios[Ratios.size() / 2] - 1) * 100;
}

void BM_EnvelopeCost(benchmark::State& State) { RunFeedCost(State, false, "envelope_cost_pct"); }

// The same with the burst's measurements fed beside the envelope: the worker's part
// of them (their thread works meanwhile).
void BM_EnvelopeMeasureCost(benchmark::State& State) { RunFeedCost(State, true, "envelope_measure_cost_pct"); }

void BM_ParseBatchReference(benchmark::State& State) {
  TLogThread Log("/dev/null");
  EnterLogging();
  RunBlocks(State, [&](const std::byte* Records) { Log.Enqueue(Reference::ParseBatch(Records, BlockRecords)); });
}

}  // namespace

BENCHMARK(BM_ParseBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseBatchWithEnvelope)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnvelopeCost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnvelopeMeasureCost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseBatchReference)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  KeepBlockTextsInTheHeap();  // as the programs do
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
