/*
 * Reduces records and envelope buckets to what each lane reached, and turns that into scales. A
 * record becomes a bucket of one, so that both sources go through the same Merge; ReachedIn and
 * ColumnsOfRecords rely on this. LaneScales and ScalesReaching then add the same room through
 * WithRoom and leave logic lanes alone.
 */
#include "view/PlotData.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {
TEnvelopeBucket BucketOf(const TLogRecord& R) {
  TEnvelopeBucket B;
  B.Records = 1;
  B.Simultaneous = R.Simultaneous;
  for (int Channel = 0; Channel < 2; ++Channel)
    B.VoltsMin[Channel] = B.VoltsMax[Channel] = static_cast<float>(R.Volts[Channel]);
  B.QuadMin = B.QuadMax = R.Quad;
  B.BitsAnd = B.BitsOr = R.Bits;
  B.LastUs = R.TimeUs;
  B.LastQuad = R.Quad;
  return B;
}

TLaneScale WithRoom(double Min, double Max, TLaneKind Kind) {
  const double Flat = Kind == TLaneKind::Volts ? 0.1 : 1;
  // A tenth more in all: 0 to 10 becomes -0.5 to 10.5. A flat lane would have no height, so 2 V
  // becomes 1.9 to 2.1 and a count of 7 becomes 6 to 8.
  const double Room = Max > Min ? (Max - Min) * 0.05 : Flat;
  return {Min - Room, Max + Room};
}
}  // namespace

TLaneScales LaneScales(const TLogSummary& Summary, const TVelocitySpan& Velocity, const TLogSummary* Reference) {
  TLaneScales Scales;
  for (std::size_t I = 0; I < LaneCount; ++I) {
    const TLaneKind Kind = LaneKind(LaneAt(I));
    if (Kind == TLaneKind::Logic) continue;
    // Stays unset while neither log has records, since an empty summary's ends mean nothing; the
    // lane then keeps 0 to 1.
    std::optional<std::pair<double, double>> Reached;
    for (const TLogSummary* S : {&Summary, Reference})
      if (S && S->Records > 0)
        Reached = Reached
                      ? std::pair(std::min(Reached->first, S->Lanes[I].Min), std::max(Reached->second, S->Lanes[I].Max))
                      : std::pair(S->Lanes[I].Min, S->Lanes[I].Max);
    if (Reached) Scales[I] = WithRoom(Reached->first, Reached->second, Kind);
  }
  if (!Velocity.Empty()) Scales[VelocityLane] = WithRoom(Velocity.Min, Velocity.Max, TLaneKind::Velocity);
  return Scales;
}

TEnvelopeBucket ReachedIn(const TPlotColumns* Columns, const std::vector<TLogRecord>* Records, double FromUs,
                          double ToUs) {
  TEnvelopeBucket Reached;
  if (Columns)
    for (const TEnvelopeBucket& B : *Columns)
      if (!B.Empty()) Reached.Merge(B);
  // A record fills its microsecond: one at 100 still counts from 100.5, one at ToUs no longer
  // does.
  if (Records)
    for (const TLogRecord& R : *Records)
      if (R.TimeUs + 1.0 > FromUs && R.TimeUs < ToUs) Reached.Merge(BucketOf(R));
  return Reached;
}

TLaneScales ScalesReaching(const TEnvelopeBucket& Reached, const TVelocitySpan& Velocity, const TLaneScales& Fallback) {
  TLaneScales Scales = Fallback;
  if (!Velocity.Empty()) Scales[VelocityLane] = WithRoom(Velocity.Min, Velocity.Max, TLaneKind::Velocity);
  if (Reached.Empty()) return Scales;
  for (std::size_t I = 0; I < LaneCount; ++I) {
    const TLaneKind Kind = LaneKind(LaneAt(I));
    if (Kind != TLaneKind::Logic) Scales[I] = WithRoom(Reached.Min(LaneAt(I)), Reached.Max(LaneAt(I)), Kind);
  }
  return Scales;
}

TPlotColumns ColumnsOfRecords(std::span<const TLogRecord> Records, double FromUs, double ToUs, std::size_t Count) {
  TPlotColumns Columns(Count);
  const double ColumnsPerUs = static_cast<double>(Count) / (ToUs - FromUs);
  for (const TLogRecord& R : Records) {
    // Floored before the cast, which would pull -0.3 into column 0. At 100 columns for 1000 µs,
    // 257 µs in is column 25.
    const double Column = std::floor((R.TimeUs - FromUs) * ColumnsPerUs);
    if (Column >= 0 && Column < static_cast<double>(Count))
      Columns[static_cast<std::size_t>(Column)].Merge(BucketOf(R));
  }
  return Columns;
}
