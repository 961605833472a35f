// What the burst view's poll costs to take in a live burst's envelope, 10 s into a
// burst (the parse worker's 256 µs buckets), after the 200 ms of records that came
// since the last poll: refreshing the snapshot the view keeps, beside copying the
// whole envelope afresh, as the view did before.
#include <benchmark/benchmark.h>

#include "envelope/Envelope.h"

namespace {
constexpr std::uint32_t Shift = 8;
constexpr std::uint32_t Buckets = 10'000'000 >> Shift;
constexpr std::uint32_t PerPoll = 200'000 >> Shift;

TEnvelopeBatch BatchOf(std::uint32_t From, std::uint32_t To) {
  TEnvelopeBatch Batch;
  Batch.Shift = Shift;
  for (std::uint32_t I = From; I < To; ++I) {
    TEnvelopeBucket B;
    B.Records = 1u << Shift;
    B.VoltsMin[0] = B.VoltsMin[1] = static_cast<float>(I % 100);
    B.VoltsMax[0] = B.VoltsMax[1] = B.VoltsMin[0] + 1;
    B.QuadMin = static_cast<std::int32_t>(I % 1000);
    B.QuadMax = B.QuadMin + 10;
    B.BitsAnd = 0;
    B.BitsOr = 0xF;
    TEnvelopeTotals Totals;
    Totals.Records = B.Records;
    Batch.Add(I, B, Totals);
  }
  return Batch;
}

// The latest poll's buckets merged again: the envelope changes at its end, as a
// growing one does, and keeps its size from one iteration to the next.
struct TLiveEnvelope {
  TLiveEnvelope() {
    TEnvelopeBatch All = BatchOf(0, Buckets);
    Envelope.Merge(All);
  }
  void NextPoll() {
    TEnvelopeBatch Latest = BatchOf(Buckets - PerPoll, Buckets);
    Envelope.Merge(Latest);
  }
  TEnvelope Envelope;
};

void BM_EnvelopeSnapshotWhole(benchmark::State& State) {
  TLiveEnvelope Live;
  for (auto _ : State) {
    State.PauseTiming();
    Live.NextPoll();
    State.ResumeTiming();
    benchmark::DoNotOptimize(Live.Envelope.Snapshot());
  }
}

void BM_EnvelopeSnapshotRefreshed(benchmark::State& State) {
  TLiveEnvelope Live;
  TEnvelopeSnapshot Kept = Live.Envelope.Snapshot();
  for (auto _ : State) {
    State.PauseTiming();
    Live.NextPoll();
    State.ResumeTiming();
    Live.Envelope.Refresh(Kept);
    benchmark::DoNotOptimize(Kept.Buckets.data());
  }
}
}  // namespace

BENCHMARK(BM_EnvelopeSnapshotWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvelopeSnapshotRefreshed)->Unit(benchmark::kMicrosecond);
