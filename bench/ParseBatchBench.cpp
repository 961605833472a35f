// The parse worker's block step on full 1 MiB blocks in the logging state, against
// the plain reference formatter in the same run. The text goes to a real log writer
// on /dev/null, so the writer's thread and the frees are paid but the disk is not.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "acquisition/AcqState.h"
#include "acquisition/HeapTuning.h"
#include "acquisition/ParseThread.h"
#include "acquisition/Sample.h"
#include "bench/ReferenceFormatter.h"
#include "logging/LogThreads.h"

namespace {

constexpr std::uint32_t BlockRecords = 131072;
constexpr int BlockCount = 4;
constexpr std::uint32_t TriggerTime = 5000000;

void Store(std::byte* P, std::uint16_t ADC0, std::uint16_t ADC1, std::uint32_t Status) {
  const std::uint8_t Bytes[8] = {std::uint8_t(ADC0),   std::uint8_t(ADC0 >> 8),  std::uint8_t(ADC1),
                                 std::uint8_t(ADC1 >> 8), std::uint8_t(Status),  std::uint8_t(Status >> 8),
                                 std::uint8_t(Status >> 16), std::uint8_t(Status >> 24)};
  std::memcpy(P, Bytes, sizeof Bytes);
}

// Contiguous records a few seconds after the trigger: random counts, an encoder
// that turns one way and then the other, now and then A and B changing together.
std::vector<std::byte> MakeBlocks() {
  std::mt19937 Random(42);
  std::vector<std::byte> Records(std::size_t{BlockCount} * BlockRecords * SampleBytes);
  static constexpr std::uint32_t Forward[4] = {0, 1, 3, 2};
  std::uint32_t Phase = 0, Direction = 1, Extra = 4;  // D2 high since the trigger
  std::uint32_t Time = TriggerTime + 2000000;
  for (std::size_t K = 0; K < Records.size() / SampleBytes; ++K) {
    const std::uint32_t Roll = Random() % 1000;
    if (Roll < 200) Phase = (Phase + Direction) & 3;
    if (Roll == 999) Direction = 4 - Direction;
    if (Roll < 2) Phase ^= 2;  // skips a state: both inputs change
    if (Roll >= 990) Extra ^= 8;
    const std::uint32_t Digital = Forward[Phase] | Extra;
    Store(&Records[K * SampleBytes], std::uint16_t(Random()), std::uint16_t(Random()),
          (Time++ << 5) | (Digital << 1));
  }
  return Records;
}

const std::vector<std::byte>& Blocks() {
  static const std::vector<std::byte> B = MakeBlocks();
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

void BM_ParseBatch(benchmark::State& State) {
  TLogThread Log("/dev/null");
  TParseThread Parse(&Log);
  Parse.WaitUntilIdle();  // the worker's start resets the shared state
  EnterLogging();
  RunBlocks(State, [&](const std::byte* Records) { Parse.ParseBatch(Records, BlockRecords); });
}

void BM_ParseBatchReference(benchmark::State& State) {
  TLogThread Log("/dev/null");
  EnterLogging();
  RunBlocks(State, [&](const std::byte* Records) {
    Log.Enqueue(Reference::ParseBatch(Records, BlockRecords));
  });
}

}  // namespace

BENCHMARK(BM_ParseBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseBatchReference)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  KeepBlockTextsInTheHeap();  // as the programs do
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
