// What a live burst's poll costs the burst view in what it computes of the envelope:
// the columns drawn and their velocity lane, the lane's span over the whole burst for
// its scale, and the readout's approximate figures. Computed over the whole burst at
// every poll, beside the live columns that take in only the buckets the poll brought.
// A 20 s burst of a record a microsecond, polled every 200 ms and drawn in 1836
// columns; the envelope widens on the way as the parse worker's does, and the burst
// starts over once it is done: both count in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "logread/LiveColumns.h"
#include "envelope/VelocityWindow.h"

namespace {
constexpr std::uint32_t BurstUs = 20'000'000;
constexpr std::uint32_t PollUs = 200'000;
constexpr std::size_t Columns = 1836;

std::int32_t QuadAt(std::uint32_t Us) { return static_cast<std::int32_t>(std::lround(20000 * std::sin(Us * 1e-6))); }

// The records of [FromUs, ToUs), one a microsecond, as one bucket and its totals.
std::pair<TEnvelopeBucket, TEnvelopeTotals> RunOf(std::uint32_t FromUs, std::uint32_t ToUs) {
  TEnvelopeBucket B;
  B.Records = ToUs - FromUs;
  const float Sine = static_cast<float>(0.5 + 0.4 * std::sin(FromUs * 1e-5));
  B.VoltsMin[0] = Sine - 0.01f;
  B.VoltsMax[0] = Sine + 0.01f;
  B.VoltsMin[1] = B.VoltsMax[1] = static_cast<float>((FromUs % 2000000) * 5e-7);
  B.QuadMin = std::min(QuadAt(FromUs), QuadAt(ToUs - 1));
  B.QuadMax = std::max(QuadAt(FromUs), QuadAt(ToUs - 1));
  B.BitsAnd = static_cast<std::uint8_t>((FromUs >> 16) & 0xC);
  B.BitsOr = static_cast<std::uint8_t>(0x3 | B.BitsAnd);
  B.LastUs = ToUs - 1;
  B.LastQuad = QuadAt(ToUs - 1);
  TEnvelopeTotals T;
  T.Records = B.Records;
  T.FirstUs = FromUs;
  T.LastUs = ToUs - 1;
  return {B, T};
}

class TLiveBurst {
 public:
  TLiveBurst() { Start(); }
  const TEnvelopeSnapshot& Snapshot() const { return FSnapshot; }
  std::uint32_t ElapsedUs() const { return FNextUs; }

  // The next poll's records merged, the last bucket left partly filled, and the
  // view's snapshot refreshed.
  void Poll() {
    if (FNextUs >= BurstUs) Start();
    TEnvelopeBatch Batch;
    Batch.Shift = FEnvelope->Shift();
    const std::uint32_t EndUs = FNextUs + PollUs;
    for (std::uint32_t FromUs = FNextUs; FromUs < EndUs;) {
      const std::uint32_t Index = FromUs >> Batch.Shift;
      const std::uint32_t ToUs = std::min(EndUs, (Index + 1) << Batch.Shift);
      const auto [Bucket, Totals] = RunOf(FromUs, ToUs);
      Batch.Add(Index, Bucket, Totals);
      FromUs = ToUs;
    }
    FEnvelope->Merge(Batch);
    FEnvelope->Refresh(FSnapshot);
    FNextUs = EndUs;
  }

 private:
  void Start() {
    FEnvelope = std::make_unique<TEnvelope>();
    FSnapshot = {};
    FNextUs = 0;
  }

  std::unique_ptr<TEnvelope> FEnvelope;
  TEnvelopeSnapshot FSnapshot;
  std::uint32_t FNextUs = 0;
};

// Work(Snapshot) after each poll, timed for the polls that end past State.range(0)
// seconds into the burst; the others' untimed, as a view meets them all.
template <class TWork>
void TimePolls(benchmark::State& State, TWork Work) {
  TLiveBurst Burst;
  const auto TimedFromUs = static_cast<std::uint32_t>(State.range(0) * 1'000'000);
  for (auto _ : State) {
    State.PauseTiming();
    for (Burst.Poll(); Burst.ElapsedUs() <= TimedFromUs; Burst.Poll()) Work(Burst.Snapshot());
    State.ResumeTiming();
    Work(Burst.Snapshot());
  }
}

void BM_LivePollWhole(benchmark::State& State) {
  TimePolls(State, [](const TEnvelopeSnapshot& S) {
    benchmark::DoNotOptimize(S.Columns(0, BurstUs, Columns));
    benchmark::DoNotOptimize(VelocityColumns(S, DefaultVelocityWindowUs, 0, BurstUs, Columns));
    benchmark::DoNotOptimize(VelocityColumns(S, DefaultVelocityWindowUs, S.Summary.FirstUs, S.Summary.LastUs + 1.0, 1));
    benchmark::DoNotOptimize(S.Columns(0, BurstUs, 1));
  });
}

void BM_LivePollLive(benchmark::State& State) {
  TLiveEnvelopeColumns View, Readout;
  TLiveVelocityColumns ViewVelocity, WholeVelocity;
  TimePolls(State, [&](const TEnvelopeSnapshot& S) {
    benchmark::DoNotOptimize(View.Update(S, 0, BurstUs, Columns).data());
    benchmark::DoNotOptimize(ViewVelocity.Update(S, DefaultVelocityWindowUs, 0, BurstUs, Columns).data());
    benchmark::DoNotOptimize(
        WholeVelocity.Update(S, DefaultVelocityWindowUs, S.Summary.FirstUs, EndOfTimeUs, 1).data());
    benchmark::DoNotOptimize(Readout.Update(S, 0, BurstUs, 1).data());
  });
}
}  // namespace

// Polls timed from the trigger on, and from 3 s on (as scripts/measure-live-cpu times them).
BENCHMARK(BM_LivePollWhole)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LivePollLive)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
