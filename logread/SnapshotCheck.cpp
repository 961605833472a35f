/*
 * Checks a snapshot from the inside out: each bucket by itself, then the summary against all
 * buckets merged, then each lane's range. IsConsistentSnapshot checks Shift first, because the
 * helpers shift 32-bit times by it. Any mismatch rejects the whole snapshot; nothing is repaired.
 */
#include "logread/SnapshotCheck.h"

#include <cmath>
#include <cstddef>

namespace {

bool IsConsistentBucket(const TEnvelopeBucket& B, std::size_t Index, std::uint32_t Shift) {
  // An empty bucket must equal a fresh one in every field, so no stray values hide behind a count
  // of zero.
  if (B.Empty()) return B == TEnvelopeBucket{};
  for (int Channel = 0; Channel < 2; ++Channel)
    if (!std::isfinite(B.VoltsMin[Channel]) || !std::isfinite(B.VoltsMax[Channel]) ||
        B.VoltsMin[Channel] > B.VoltsMax[Channel])
      return false;
  // A bit set in every record is also set in some record, so BitsAnd may hold no bit that BitsOr
  // lacks: 0101 with 0111 passes, 1000 with 0111 does not. The last time must fall in the bucket's
  // own span: with Shift 10, LastUs 5000 belongs to bucket 4.
  return B.Simultaneous <= B.Records && B.QuadMin <= B.LastQuad && B.LastQuad <= B.QuadMax && B.BitsOr <= 0xF &&
         (B.BitsAnd & ~B.BitsOr) == 0 && (B.LastUs >> Shift) == Index;
}

// All the buckets merged; the counts apart, as a bucket's own could wrap.
struct TBucketTotals {
  TEnvelopeBucket All;
  std::uint64_t Records = 0, Simultaneous = 0;
  bool Consistent = true;
};

TBucketTotals Merged(const TEnvelopeSnapshot& Snapshot) {
  TBucketTotals Totals;
  // Stops at the first bad bucket; the totals are then partial, so Consistent must be tested
  // before they are used.
  for (std::size_t I = 0; I < Snapshot.Buckets.size() && Totals.Consistent; ++I) {
    Totals.Consistent = IsConsistentBucket(Snapshot.Buckets[I], I, Snapshot.Shift);
    Totals.All.Merge(Snapshot.Buckets[I]);
    Totals.Records += Snapshot.Buckets[I].Records;
    Totals.Simultaneous += Snapshot.Buckets[I].Simultaneous;
  }
  return Totals;
}

// The bucket holding the record at Us is not empty.
bool HoldsTime(const TEnvelopeSnapshot& Snapshot, std::uint32_t Us) {
  // Shift must be below 32 here, as a wider shift of a 32-bit value is undefined.
  const std::uint64_t Index = Us >> Snapshot.Shift;
  return Index < Snapshot.Buckets.size() && !Snapshot.Buckets[Index].Empty();
}

bool IsConsistentLane(const TLaneSummary& Lane, TLane Which, const TEnvelopeBucket& All) {
  // NaN has to be ruled out by name, since Min > Max is false for it and would let it through.
  if (!std::isfinite(Lane.Min) || !std::isfinite(Lane.Max) || Lane.Min > Lane.Max) return false;
  // NaN where the producer kept no sums.
  if (!std::isnan(Lane.Mean) && !(Lane.Min <= Lane.Mean && Lane.Mean <= Lane.Max)) return false;
  // The buckets keep volts as floats, the summary as read.
  if (Which == TLane::ADC0 || Which == TLane::ADC1)
    return BucketVolts(Lane.Min) == All.Min(Which) && BucketVolts(Lane.Max) == All.Max(Which);
  return Lane.Min == All.Min(Which) && Lane.Max == All.Max(Which);
}

}  // namespace

bool IsConsistentSnapshot(const TEnvelopeSnapshot& Snapshot) {
  if (Snapshot.Shift >= 32 || Snapshot.Buckets.size() > TEnvelope::MaxBuckets) return false;
  const TLogSummary& S = Snapshot.Summary;
  const TBucketTotals Totals = Merged(Snapshot);
  // Steps back and their largest size must agree: both zero or neither.
  if (!Totals.Consistent || S.Records != Totals.Records || S.Simultaneous != Totals.Simultaneous ||
      S.Gaps + S.StepsBack > S.Records || S.LargestGapUs < 0 || S.LargestStepBackUs < 0 ||
      (S.StepsBack == 0) != (S.LargestStepBackUs == 0))
    return false;
  if (Snapshot.Measured && Snapshot.Measured->Figures.Records != S.Records) return false;
  // Without records there is no range to compare, so the lanes are not looked at.
  if (S.Records == 0) return S.FirstUs == 0 && S.LastUs == 0 && S.LargestGapUs == 0 && S.StepsBack == 0;
  if (!HoldsTime(Snapshot, S.FirstUs) || !HoldsTime(Snapshot, S.LastUs)) return false;
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    if (!IsConsistentLane(S.Lanes[Lane], static_cast<TLane>(Lane), Totals.All)) return false;
  return true;
}
