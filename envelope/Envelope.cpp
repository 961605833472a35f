/*
 * Folds batches of min/max buckets into an array of at most MaxBuckets, and copies that array out
 * for readers. Merge first widens the buckets until the batch fits, then adds its buckets and
 * totals, and ends in Changed, which raises the version and records the first bucket touched.
 * Refresh uses that record to copy only the tail that differs. Buckets, shift, totals and
 * measurements share FMutex; Widen and Changed rely on their caller holding it.
 */
#include "envelope/Envelope.h"

#include <algorithm>
#include <cmath>

namespace {

// The least shift from Least up that puts Index's bucket among the first Buckets.
std::uint32_t ShiftFor(std::uint32_t Index, std::uint32_t Least, std::size_t Buckets = TEnvelope::MaxBuckets) {
  // Index 1,000,000 with 262,144 buckets: shift 1 gives 500,000, still too high, and shift 2 gives
  // 250,000, which fits. Buckets must be at least 1, or no shift would do.
  std::uint32_t Shift = Least;
  while ((Index >> Shift) >= Buckets) ++Shift;
  return Shift;
}

}  // namespace

double TEnvelopeBucket::Min(TLane Lane) const { return LaneValueOf(Lane, VoltsMin, QuadMin, BitsAnd); }
double TEnvelopeBucket::Max(TLane Lane) const { return LaneValueOf(Lane, VoltsMax, QuadMax, BitsOr); }

void TEnvelopeBucket::Merge(const TEnvelopeBucket& Other) {
  // Buckets may come in any order, so the latest is the one with the latest time.
  if (!Other.Empty() && (Empty() || Other.LastUs >= LastUs)) {
    LastUs = Other.LastUs;
    LastQuad = Other.LastQuad;
  }
  // A default bucket changes nothing from here on: its counts are 0 and its ranges start at the
  // values that min, max, AND and OR leave alone.
  Records += Other.Records;
  Simultaneous += Other.Simultaneous;
  for (int Channel = 0; Channel < 2; ++Channel) {
    VoltsMin[Channel] = std::min(VoltsMin[Channel], Other.VoltsMin[Channel]);
    VoltsMax[Channel] = std::max(VoltsMax[Channel], Other.VoltsMax[Channel]);
  }
  QuadMin = std::min(QuadMin, Other.QuadMin);
  QuadMax = std::max(QuadMax, Other.QuadMax);
  BitsAnd &= Other.BitsAnd;
  BitsOr |= Other.BitsOr;
}

void TEnvelopeTotals::Merge(const TEnvelopeTotals& Later) {
  // Without this return an empty Later would reset LastUs to 0.
  if (Later.Records == 0) return;
  // Min and Max start at 0 rather than at infinities, so a lane running from 2 to 3 would
  // otherwise get a minimum of 0.
  if (Records == 0) {
    FirstUs = Later.FirstUs;
    Min = Later.Min;
    Max = Later.Max;
  }
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
    Min[Lane] = std::min(Min[Lane], Later.Min[Lane]);
    Max[Lane] = std::max(Max[Lane], Later.Max[Lane]);
    Sum[Lane].Merge(Later.Sum[Lane]);
  }
  Records += Later.Records;
  // Taken as it is, not as a maximum, since time may step back; hence Later must hold the records
  // that follow. The step between the two parts is not counted here: Append adds it beforehand.
  LastUs = Later.LastUs;
  Gaps += Later.Gaps;
  LargestGapUs = std::max(LargestGapUs, Later.LargestGapUs);
  StepsBack += Later.StepsBack;
  LargestStepBackUs = std::max(LargestStepBackUs, Later.LargestStepBackUs);
  Simultaneous += Later.Simultaneous;
}

TLogSummary TEnvelopeTotals::Summary() const {
  TLogSummary S;
  static_cast<TLogCounts&>(S) = *this;
  if (Records > 0)
    for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
      // Rounding never takes the mean out of the values' range (a NaN mean stays).
      S.Lanes[Lane] = {Min[Lane], Max[Lane], std::clamp(Sum[Lane].Mean(Records), Min[Lane], Max[Lane])};
  return S;
}

std::vector<TEnvelopeBucket> TEnvelopeSnapshot::Columns(double FromUs, double ToUs, std::size_t Count) const {
  std::vector<TEnvelopeBucket> Out(Count);
  if (Count == 0 || !(ToUs > FromUs) || Buckets.empty()) return Out;
  for (std::size_t C = 0; C < Count; ++C) {
    const auto [First, End] = ColumnBuckets(FromUs, ToUs, Count, C);
    for (std::size_t B = First; B < End; ++B) Out[C].Merge(Buckets[B]);
  }
  return Out;
}

// With 512 µs buckets, [1000, 3000) in 2 columns gives buckets [1, 4) and [3, 6): bucket 3
// straddles the cut and counts in both. Count must not be 0. The clamp comes before the conversion
// to an integer, which is undefined for a negative double, and leaves a column outside the buckets
// an empty range.
std::pair<std::size_t, std::size_t> TEnvelopeSnapshot::ColumnBuckets(double FromUs, double ToUs, std::size_t Count,
                                                                     std::size_t C) const {
  const double Width = BucketWidthUs();
  const double Step = (ToUs - FromUs) / static_cast<double>(Count);
  const double Last = static_cast<double>(Buckets.size());
  const double Start = FromUs + Step * static_cast<double>(C);
  const double First = std::clamp(std::floor(Start / Width), 0.0, Last);
  const double End = std::clamp(std::ceil((Start + Step) / Width), 0.0, Last);
  return {static_cast<std::size_t>(First), static_cast<std::size_t>(End)};
}

TEnvelopeSnapshot TEnvelope::Snapshot() const {
  TEnvelopeSnapshot S;
  Refresh(S);
  return S;
}

void TEnvelope::Refresh(TEnvelopeSnapshot& S) const {
  std::lock_guard Lock(FMutex);
  const std::uint64_t Version = FVersion.load(std::memory_order_relaxed);
  std::size_t From = 0;
  // After a widening every bucket differs, whatever first bucket the history names, so a snapshot
  // at another shift is copied whole.
  if (S.Changes.Latest().Envelope == FId && S.Shift == FShift)
    if (const auto Changed = FChanges.Since({FId, S.Version}))
      From = std::min({S.Buckets.size(), FBuckets.size(), *Changed});
  S.Buckets.resize(FBuckets.size());
  std::copy(FBuckets.begin() + static_cast<std::ptrdiff_t>(From), FBuckets.end(),
            S.Buckets.begin() + static_cast<std::ptrdiff_t>(From));
  // Needs the snapshot's old version as the step's start, so it comes before S.Version is
  // overwritten.
  S.Changes.Add(FId, S.Version, Version, From);
  S.Shift = FShift;
  S.Version = Version;
  S.Summary = CurrentSummary();
  S.Measured = FMeasured;
}

TLogSummary TEnvelope::Summary() const {
  std::lock_guard Lock(FMutex);
  return CurrentSummary();
}

std::uint32_t TEnvelope::Shift() const {
  std::lock_guard Lock(FMutex);
  return FShift;
}

void TEnvelope::Merge(TEnvelopeBatch& Batch) {
  std::lock_guard Lock(FMutex);
  std::uint32_t Highest = 0;
  for (const auto& [Index, Bucket] : Batch.Buckets) Highest = std::max(Highest, Index);
  // A batch coarser than the envelope widens it too.
  Widen(Batch.Shift + ShiftFor(Highest, std::max(FShift, Batch.Shift) - Batch.Shift));
  // Widen has left FShift at or above Batch.Shift, so this cannot wrap.
  const std::uint32_t Down = FShift - Batch.Shift;
  // Taken before the array grows, so that new empty buckets count as changed too: with 10 buckets
  // and a batch touching only bucket 15, From stays 10.
  std::size_t From = FBuckets.size();
  if (!Batch.Buckets.empty()) {
    const std::size_t Needed = (Highest >> Down) + std::size_t{1};
    // Grown by hand so that the capacity never passes MaxBuckets.
    if (Needed > FBuckets.capacity()) FBuckets.reserve(std::min(MaxBuckets, std::max(2 * FBuckets.capacity(), Needed)));
    if (Needed > FBuckets.size()) FBuckets.resize(Needed);
  }
  for (const auto& [Index, Bucket] : Batch.Buckets) {
    FBuckets[Index >> Down].Merge(Bucket);
    From = std::min<std::size_t>(From, Index >> Down);
  }
  FTotals.Merge(Batch.Totals);
  Changed(From);
  Batch.Shift = FShift;
  Batch.Buckets.clear();
  Batch.Totals = {};
}

void TEnvelope::SetMeasured(const TWholeMeasurements& Measured, const std::array<TCompensatedSum, LaneCount>& Sums) {
  std::lock_guard Lock(FMutex);
  FMeasured = Measured;
  FMeasuredSums = Sums;
  // No bucket changed, but the new version tells readers to fetch the new figures.
  Changed(FBuckets.size());
}

TLogSummary TEnvelope::CurrentSummary() const {
  // NaN in the first lane's sum marks totals whose producer kept no sums. The measured sums
  // replace them only when both cover the same number of records; until then the means stay NaN.
  if (!FMeasured || FMeasured->Figures.Records != FTotals.Records || !std::isnan(FTotals.Sum[0].Sum))
    return FTotals.Summary();
  TEnvelopeTotals Measured = FTotals;
  Measured.Sum = FMeasuredSums;
  return Measured.Summary();
}

void TEnvelope::Append(const TEnvelope& Later) {
  TEnvelopeBatch Batch;
  {
    std::lock_guard Lock(Later.FMutex);
    Batch.Shift = Later.FShift;
    Batch.Buckets.reserve(static_cast<std::size_t>(std::count_if(Later.FBuckets.begin(), Later.FBuckets.end(),
                                                                 [](const TEnvelopeBucket& B) { return !B.Empty(); })));
    for (std::size_t I = 0; I < Later.FBuckets.size(); ++I)
      if (!Later.FBuckets[I].Empty()) Batch.Buckets.emplace_back(static_cast<std::uint32_t>(I), Later.FBuckets[I]);
    Batch.Totals = Later.FTotals;
  }
  {
    std::lock_guard Lock(FMutex);
    // The first of the later records is a gap or a step back when it does not follow the last of ours.
    if (FTotals.Records > 0 && Batch.Totals.Records > 0 && Batch.Totals.FirstUs != FTotals.LastUs + 1)
      Batch.Totals.AddStep(std::int64_t{Batch.Totals.FirstUs} - std::int64_t{FTotals.LastUs});
  }
  // Merge locks FMutex itself, and a std::mutex cannot be locked twice by one thread, so the block
  // above has to end first. No other producer may merge in between, or the step just added would
  // start from the wrong line.
  Merge(Batch);
}

void TEnvelope::ExpectLastTime(std::uint32_t LastUs, std::size_t Buckets) {
  std::lock_guard Lock(FMutex);
  Widen(ShiftFor(LastUs, FShift, std::clamp<std::size_t>(Buckets, 1, MaxBuckets)));
  // Follows Widen because it needs the final shift: a LastUs of 134,000,000 with all the buckets
  // allowed gives shift 9 and room for 261,719.
  FBuckets.reserve((LastUs >> FShift) + std::size_t{1});  // grown once, not copied as it grows
  Changed(FBuckets.size());
}

std::uint64_t TEnvelope::NewId() {
  // The first id is 1, which leaves 0 to mean no envelope in a TChangeMark.
  static std::atomic<std::uint64_t> Last{0};
  return ++Last;
}

void TEnvelope::Changed(std::size_t From) {
  const std::uint64_t Version = FVersion.load(std::memory_order_relaxed) + 1;
  FChanges.Add(FId, Version - 1, Version, From);
  // Pairs with the acquire in Version(), which reads without the lock. Writers hold the lock, so a
  // separate load and store lose no step.
  FVersion.store(Version, std::memory_order_release);
}

// Halves in place: bucket J is written only after 2J and 2J + 1 are read, and neither lies before
// J. An odd last bucket moves alone, so 5 buckets become 3.
void TEnvelope::Widen(std::uint32_t NewShift) {
  for (; FShift < NewShift; ++FShift) {
    const std::size_t Half = (FBuckets.size() + 1) / 2;
    for (std::size_t J = 0; J < Half; ++J) {
      TEnvelopeBucket Pair = FBuckets[2 * J];
      if (2 * J + 1 < FBuckets.size()) Pair.Merge(FBuckets[2 * J + 1]);
      FBuckets[J] = Pair;
    }
    FBuckets.resize(Half);
  }
}
