/*
 * Copies a run's gathered ranges into one of two forms: a bucket with narrower counts and
 * voltages, or the totals at full width.
 */
#include "envelope/RunRanges.h"

TEnvelopeBucket TRunRanges::Bucket() const {
  TEnvelopeBucket B;
  B.Records = static_cast<std::uint32_t>(Records);
  B.Simultaneous = static_cast<std::uint32_t>(Simultaneous);
  B.BitsAnd = BitsAnd;
  B.BitsOr = BitsOr;
  B.QuadMin = QuadMin;
  B.QuadMax = QuadMax;
  B.LastUs = LastUs;
  B.LastQuad = LastQuad;
  for (int Channel = 0; Channel < 2; ++Channel) {
    B.VoltsMin[Channel] = BucketVolts(VoltsMin[Channel]);
    B.VoltsMax[Channel] = BucketVolts(VoltsMax[Channel]);
  }
  return B;
}

void TRunRanges::SetTotals(TEnvelopeTotals& T) const {
  T.Records = Records;
  T.Simultaneous = Simultaneous;
  T.FirstUs = FirstUs;
  T.LastUs = LastUs;
  for (int Channel = 0; Channel < 2; ++Channel) {
    T.Min[Channel] = VoltsMin[Channel];
    T.Max[Channel] = VoltsMax[Channel];
  }
  const auto Quad = static_cast<std::size_t>(TLane::Quad);
  T.Min[Quad] = QuadMin;
  T.Max[Quad] = QuadMax;
  for (std::size_t D = 0; D < 4; ++D) {
    const std::size_t Lane = static_cast<std::size_t>(TLane::D0) + D;
    // BitsAnd 0b0001 with BitsOr 0b0011 gives D0 the range 1 to 1, D1 0 to 1 and D2 0 to 0. Left
    // at their defaults, the masks give minimum 1 above maximum 0.
    T.Min[Lane] = (BitsAnd >> D) & 1;
    T.Max[Lane] = (BitsOr >> D) & 1;
  }
}
