/*
 * Chooses, for a visible range, between the envelope's columns and the log's own records, and
 * words what lies under the pointer. The caller takes a request from TakeDetailRequest, reads that
 * stretch and hands it back through SetDetail or DetailFailed; Prepare falls back on the envelope
 * where the records held do not cover the range. Prepare also sets the flags by which HoverText
 * finds the data drawn, so HoverText belongs after a Prepare of the same range.
 */
#include "view/ViewContent.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "format/CsvFormat.h"
#include "view/LaneValueText.h"
#include "view/TimeText.h"

namespace {
constexpr int MicrosDecimals = 6;

// Clamped before the cast, as converting a double outside the target's range is undefined: -250
// becomes 0.
std::uint32_t ClampedTime(double Us) { return static_cast<std::uint32_t>(std::clamp(Us, 0.0, 4294967295.0)); }

// Strictly less, so that DetailIn's lower_bound keeps a record exactly at Begin and leaves out one
// exactly at End.
bool Earlier(const TLogRecord& R, double TimeUs) { return R.TimeUs < TimeUs; }

std::string LaneName(std::size_t Lane) { return std::string(LaneNames[Lane]); }

std::string RecordText(const TLogRecord& R, const TLaneScaling& Scaling) {
  std::string Text = SecondsText(R.TimeUs, MicrosDecimals) + " s";
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    Text += "   " + LaneName(Lane) + " " + HoverValueText(LaneAt(Lane), R.Value(LaneAt(Lane)), Scaling);
  if (R.Simultaneous) Text += "   A and B changed together";
  return Text;
}

std::string BucketText(const TEnvelopeBucket& B, const TLaneScaling& Scaling) {
  std::string Text;
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    Text +=
        "   " + LaneName(Lane) + " " + HoverSpanText(LaneAt(Lane), B.Min(LaneAt(Lane)), B.Max(LaneAt(Lane)), Scaling);
  if (B.Simultaneous > 0) Text += "   A and B changed together " + std::to_string(B.Simultaneous) + "\u00D7";
  return Text;
}
}  // namespace

// A new snapshot lifts the block that a failed read left, so TakeDetailRequest may ask again.
// Records already read stay in use, but while the log grows they count only up to FDetailEndUs.
void TViewContent::SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing) {
  FSnapshot = std::move(Snapshot);
  FGrowing = Growing;
  FFailed.reset();
  // What was read of a growing log may end before the records that came since.
  if (FDetailRange && FGrowing) FDetailFresh = false;
}

bool TViewContent::NeedsDetail(const TViewRange& Range) const {
  return !Empty() && Range.MicrosPerColumn() < FSnapshot->BucketWidthUs();
}

// The lower bound stops at 0 because requests are clamped there too; otherwise a range that starts
// less than a velocity window after 0 could not be covered. The 1 added is the microsecond a
// record fills: records known up to 999 cover a range ending at 1000.
bool TViewContent::DetailCovers(const TViewRange& Range) const {
  if (!FDetailRange) return false;
  const double KnownEnd = FDetailFresh ? FDetailRange->LastUs : FDetailEndUs;
  return FDetailRange->FirstUs <= std::max(0.0, Range.Begin() - VelocityWindowUs()) && KnownEnd + 1 >= Range.End();
}

// Hands out one request at a time, and after a failure none until SetSnapshot clears FFailed.
std::optional<TDetailRequest> TViewContent::TakeDetailRequest(const TViewRange& Range) {
  if (FPending || FFailed || !NeedsDetail(Range) || DetailCovers(Range)) return std::nullopt;
  // A margin on either side, so that a short pan needs no new read.
  const double Margin = Range.Span() / 4;
  // A range from 10000 to 14000 with a window of 500 has a margin of 1000, so 8500 to 15000 is
  // read.
  FPending = TDetailRequest{ClampedTime(std::floor(Range.Begin() - Margin - VelocityWindowUs())),
                            ClampedTime(std::ceil(Range.End() + Margin))};
  FPendingVersion = FSnapshot->Version;
  return FPending;
}

void TViewContent::SetDetail(const TDetailRequest& Request, std::vector<TLogRecord> Records, bool Complete) {
  FPending.reset();
  // A read cut short leaves the earlier FDetail in place and bars further requests, just as
  // DetailFailed does.
  if (!Complete) {
    FFailed = Request;
    return;
  }
  // While the log grows, the records count as reaching the request's end only if no newer snapshot
  // came during the read.
  FDetailFresh = !FGrowing || FPendingVersion == FSnapshot->Version;
  // Subtracting 1.0 works in double, so an empty read from FirstUs 0 gives -1 instead of wrapping
  // round.
  FDetailEndUs = Records.empty() ? Request.FirstUs - 1.0 : Records.back().TimeUs;
  FDetail = std::move(Records);
  // Computed from the records just moved in: FDetailVelocity is indexed in step with FDetail, so
  // the two must change together.
  FDetailVelocity = RecordVelocities(FDetail, VelocityWindowUs());
  FDetailRange = Request;
}

// Velocities are recomputed only for a new window; the units take effect when HoverText words a
// value.
void TViewContent::SetScaling(const TLaneScaling& Scaling) {
  const bool WindowChanged = Scaling.VelocityWindowUs != FScaling.VelocityWindowUs;
  FScaling = Scaling;
  if (WindowChanged) FDetailVelocity = RecordVelocities(FDetail, Scaling.VelocityWindowUs);
}

void TViewContent::DetailFailed(const TDetailRequest& Request) {
  FPending.reset();
  FFailed = Request;
}

std::pair<std::size_t, std::size_t> TViewContent::DetailIn(double Begin, double End) const {
  const auto First = std::lower_bound(FDetail.begin(), FDetail.end(), Begin, Earlier);
  const auto Last = std::lower_bound(First, FDetail.end(), End, Earlier);
  return {static_cast<std::size_t>(First - FDetail.begin()), static_cast<std::size_t>(Last - FDetail.begin())};
}

TVelocitySpan TViewContent::WholeVelocity() {
  return FWholeVelocity.Update(*FSnapshot, VelocityWindowUs(), FSnapshot->Summary.FirstUs, EndOfTimeUs, 1).front();
}

TDrawing TViewContent::Prepare(const TViewRange& Range) {
  FDrawingRecords = false;
  FDrawingEnvelope = false;
  FColumns.clear();
  FVelocity.clear();
  if (Empty()) return {};
  const auto Columns = static_cast<std::size_t>(Range.Columns());
  TDrawing Drawing{&FColumns, nullptr, &FVelocity, nullptr, {}};
  if (NeedsDetail(Range) && DetailCovers(Range)) {
    // The stretch read may hold far more than the range: only the range's records are looked at.
    const auto [First, End] = DetailIn(Range.Begin(), Range.End());
    // With a record more on either side, at most two lines a record: fewer than the columns.
    if ((End - First + 2) * 2 <= Columns) return ShowRecords(First, End);
    // Reached when single records would be too dense: in 800 columns 398 records are still drawn
    // one by one, (398 + 2) * 2 being 800, while 399 go into columns.
    const std::span<const TLogRecord> Records(FDetail.data() + First, End - First);
    const std::span<const double> Velocities(FDetailVelocity.data() + First, End - First);
    FColumns = ColumnsOfRecords(Records, Range.Begin(), Range.End(), Columns);
    FVelocity = VelocityColumnsOfRecords(Records, Velocities, Range.Begin(), Range.End(), Columns);
  } else {
    FDrawingEnvelope = true;
    Drawing.Columns = &FEnvelopeColumns.Update(*FSnapshot, Range.Begin(), Range.End(), Columns);
    Drawing.Velocity = &FEnvelopeVelocity.Update(*FSnapshot, VelocityWindowUs(), Range.Begin(), Range.End(), Columns);
  }
  for (const TVelocitySpan& Span : *Drawing.Velocity) Drawing.VelocityReached.Merge(Span);
  return Drawing;
}

TDrawing TViewContent::ShowRecords(std::size_t First, std::size_t End) {
  FDrawingRecords = true;
  // One record more on either side carries the steps out to the edges.
  const auto From = static_cast<std::ptrdiff_t>(First == 0 ? 0 : First - 1);
  // One past the last record copied: First 5 and End 9 copy records 4 to 9, as far as FDetail has
  // them.
  const auto To = static_cast<std::ptrdiff_t>(std::min(End + 1, FDetail.size()));
  FShownRecords.assign(FDetail.begin() + From, FDetail.begin() + To);
  FShownVelocity.assign(FDetailVelocity.begin() + From, FDetailVelocity.begin() + To);
  TVelocitySpan Reached;
  // The extra records at the edges are left out, since VelocityReached speaks for the visible
  // range alone.
  for (std::size_t I = First; I < End; ++I) Reached.Add(FDetailVelocity[I]);
  return {nullptr, &FShownRecords, nullptr, &FShownVelocity, Reached};
}

std::string TViewContent::VelocityText(const TVelocitySpan& Span) const {
  if (Span.Empty()) return "";
  const auto Both = [this](double CountsPerSecond) { return HoverVelocityText(CountsPerSecond, FScaling); };
  return "   " + std::string(VelocityLaneName) + " " +
         (Span.Min == Span.Max ? Both(Span.Min) : Both(Span.Min) + " to " + Both(Span.Max));
}

std::string TViewContent::HoverText(const TViewRange& Range, int Column) const {
  const double From = Range.TimeAt(Column);
  const double To = Range.TimeAt(Column + 1);
  if (FDrawingRecords) {
    // The record in effect at the column's middle: the last one at or before
    // it.
    const auto After = std::upper_bound(FDetail.begin(), FDetail.end(), (From + To) / 2,
                                        [](double T, const TLogRecord& R) { return T < R.TimeUs; });
    // No record lies at or before this time, so there is no value to show and After - 1 would
    // point before the start.
    if (After == FDetail.begin()) return SecondsText((From + To) / 2, MicrosDecimals) + " s";
    TVelocitySpan Velocity;
    Velocity.Add(FDetailVelocity[static_cast<std::size_t>(After - 1 - FDetail.begin())]);
    return RecordText(*(After - 1), FScaling) + VelocityText(Velocity);
  }
  const std::string Time = SecondsText(From, MicrosDecimals) + " s to " + SecondsText(To, MicrosDecimals) + " s";
  // Also covers a Prepare that found the snapshot empty and left no columns to index.
  if (Column < 0 || static_cast<std::size_t>(Column) >= ShownColumns().size()) return Time;
  const TEnvelopeBucket& B = ShownColumns()[static_cast<std::size_t>(Column)];
  if (!B.Empty())
    return Time + BucketText(B, FScaling) + VelocityText(ShownVelocity()[static_cast<std::size_t>(Column)]);
  // The envelope has nothing here, but the records being read may have.
  return Time + (FPending ? "   loading" : "   no record");
}
