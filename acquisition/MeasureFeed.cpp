/*
 * Measures runs of raw records on a second thread while the caller gathers more. Two sets change
 * hands by a swap: FGathered is the caller's, FHanded the thread's while FBusy is 1. Execute
 * reduces each handed run to its changed lines and sums, adds them to totals that last as long as
 * the feed, and updates the envelope once per hand-over.
 */
#include "acquisition/MeasureFeed.h"

#include <utility>

#include "acquisition/LineFormatter.h"
#include "acquisition/RecordSums.h"
#include "envelope/Envelope.h"
#include "format/Sample.h"
#include "platform/AtomicWait.h"

void TMeasureFeed::TGathered::Clear() {
  Runs.clear();
  Blocks.clear();
}

TMeasureFeed::TMeasureFeed(TEnvelope& Envelope, const TVolts& Volts)
    : FEnvelope(Envelope), FVolts(Volts), FThread(&TMeasureFeed::Execute, this) {}

// Only one hand-over can be under way, so it must finish before the last runs follow. FEnd comes
// after both, since Execute returns on it without measuring.
TMeasureFeed::~TMeasureFeed() {
  WaitUntilMeasured();
  if (!FGathered.Runs.empty()) {
    HandOver();
    WaitUntilMeasured();
  }
  FEnd = true;
  FHandedOver.Release();
  FThread.join();
}

void TMeasureFeed::Add(const TRecords& Records) { FGathered.Runs.push_back(Records); }

void TMeasureFeed::Keep(TBlock Block) {
  if (!FGathered.Runs.empty()) {
    FGathered.Blocks.push_back(std::move(Block));
    return;
  }
  // The runs were handed over: the block goes with them, or back at once if they
  // are measured already.
  std::lock_guard Lock(FHandedBlocks);
  // Execute clears FHanded and FBusy under this same lock, so no block can slip in after the
  // clearing and linger until a later hand-over.
  if (FBusy.load(std::memory_order_acquire)) FHanded.Blocks.push_back(std::move(Block));
}

void TMeasureFeed::Hand() {
  if (FGathered.Runs.empty() || FBusy.load(std::memory_order_acquire)) return;
  HandOver();
}

void TMeasureFeed::HandOver() {
  std::swap(FGathered, FHanded);
  FGathered.Clear();
  // Set before the release: the thread could otherwise store its 0 first, and a late 1 would leave
  // WaitUntilMeasured waiting for good.
  FBusy.store(1, std::memory_order_relaxed);
  FHandedOver.Release();
}

void TMeasureFeed::WaitUntilMeasured() {
  while (FBusy.load(std::memory_order_acquire)) WaitForChange(FBusy, 1);
}

void TMeasureFeed::Execute() {
  for (;;) {
    FHandedOver.Acquire();
    if (FEnd) return;
    Measure(FHanded);
    {
      std::lock_guard Lock(FHandedBlocks);
      FHanded.Clear();
      FBusy.store(0, std::memory_order_release);
    }
    WakeWaiters(FBusy);
  }
}

void TMeasureFeed::Measure(const TGathered& Handed) {
  for (const TRecords& Run : Handed.Runs) MeasureRun(Run);
  FEnvelope.SetMeasured({FMeasure.VelocityWindowUs(), FMeasure.Result()}, FSums);
}

// The run's lines where the bits change, with the count they bring.
void TMeasureFeed::MeasureRun(const TRecords& R) {
  std::uint32_t Prev = R.BitsBefore;
  std::int32_t Quad = R.QuadBefore;
  FChanges.clear();
  for (std::uint32_t K = 0; K < R.Count; ++K) {
    const std::uint32_t B = DigitalBits(LoadLE32(R.Records + std::size_t{K} * SampleBytes + 4));
    // The first record becomes a line even if unchanged, so FChanges.front() exists whenever Count
    // is above 0. Bits 1, 1, 3, 3 from 100 µs on, after bits 0 and count 0, give lines at 100
    // (count 1) and 102 (count 2).
    if (B == Prev && K > 0) continue;
    Quad += LineFormat::QuadStep(LineFormat::ChangedAB(B, static_cast<std::int32_t>(Prev)), B);
    FChanges.push_back({R.FirstUs + K, Quad, static_cast<std::uint8_t>(B)});
    Prev = B;
  }
  TMeasureRun Run;
  Run.Count = R.Count;
  Run.First = FChanges.front();
  Run.Changes = std::span(FChanges).subspan(1);
  const TRecordSums Sums = RecordSums(R.Records, R.Count);
  for (std::size_t Channel = 0; Channel < 2; ++Channel) {
    Run.Analog[Channel] = {Sums.Counts[Channel], Sums.Squares[Channel], FVolts.Scale[Channel], FVolts.Offset[Channel]};
    FSums[Channel].Add(FVolts.Scale[Channel] * static_cast<double>(Sums.Counts[Channel]) +
                       FVolts.Offset[Channel] * R.Count);
  }
  FMeasure.Add(Run);
  AddLevels(Run);
}

void TMeasureFeed::AddLevels(const TMeasureRun& Run) {
  std::int64_t Quad = 0;
  std::uint64_t Ones[4] = {};
  // Weights a line by the records it holds for. Lines at 100 (count 1, bits 1) and 102 (count 2,
  // bits 3) in a run of 4 records add 2 + 4 = 6 to Quad, 4 to D0 and 2 to D1.
  const auto Hold = [&](const TMeasureRun::TLine& L, std::uint32_t UntilUs) {
    const std::uint32_t Records = UntilUs - L.TimeUs;
    Quad += std::int64_t{L.Quad} * Records;
    for (std::size_t D = 0; D < 4; ++D) Ones[D] += ((L.Bits >> D) & 1u) * Records;
  };
  const TMeasureRun::TLine* Held = &Run.First;
  for (const TMeasureRun::TLine& L : Run.Changes) {
    Hold(*Held, L.TimeUs);
    Held = &L;
  }
  Hold(*Held, Run.First.TimeUs + Run.Count);
  FSums[static_cast<std::size_t>(TLane::Quad)].Add(static_cast<double>(Quad));
  for (std::size_t D = 0; D < 4; ++D) FSums[static_cast<std::size_t>(TLane::D0) + D].Add(static_cast<double>(Ones[D]));
}
