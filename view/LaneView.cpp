/*
 * Holds the view's state and keeps its parts in step. New content, a new reference or new scaling
 * ends in Extend, which recomputes the time extent and the whole-burst scales from both logs.
 * Drawing then calls ShowScales, which picks each lane's scale by its mode and stores it in
 * FShown; ZoomLane works from that stored scale, so it must follow the drawing it zooms. Keys act
 * on the range through Perform, while Restore and Work carry markers, cursors and range in and
 * out.
 */
#include "view/LaneView.h"

#include <algorithm>

namespace {
constexpr double KeyZoom = 0.5;
constexpr int KeyPanDivisor = 8;  // a key pans an eighth of the width
}  // namespace

TLaneView::TLaneView() { FModes.fill(TScaleMode::Visible); }

void TLaneView::StartOver() {
  // Scaling, reference, scale modes and shown lanes outlive the log; the fresh content needs the
  // kept scaling handed to it again.
  FContent = TViewContent();
  FContent.SetScaling(FScaling);
  FTool.Clear();
  FRange.Fit();
}

void TLaneView::SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing, double ExtentEndUs) {
  FExtentEndUs = ExtentEndUs;
  FContent.SetSnapshot(std::move(Snapshot), Growing);
  Extend();
}

void TLaneView::SetReference(std::shared_ptr<const TEnvelopeSnapshot> Snapshot) {
  FReference = TViewContent();
  // Read before the move below, which empties the pointer.
  FHasReference = Snapshot != nullptr;
  if (Snapshot) FReference.SetSnapshot(std::move(Snapshot), false);
  Extend();
}

void TLaneView::SetScaling(const TLaneScaling& Scaling) {
  FScaling = Scaling;
  FContent.SetScaling(Scaling);
  Extend();
}

// The time axis and the scales take in the reference as well.
void TLaneView::Extend() {
  const TLogSummary& S = FContent.Snapshot().Summary;
  const TLogSummary* Reference = FHasReference ? &FReference.Snapshot().Summary : nullptr;
  double Begin = S.Records > 0 ? S.FirstUs : 0;
  // The last line fills its own microsecond: with LastUs 999 the extent ends at 1000.
  double End = std::max(S.Records > 0 ? S.LastUs + 1.0 : 0.0, FExtentEndUs);
  if (Reference && Reference->Records > 0) {
    // An empty burst's zero is no real time, so the reference's start then counts alone.
    Begin = S.Records > 0 ? std::min<double>(Begin, Reference->FirstUs) : Reference->FirstUs;
    End = std::max(End, Reference->LastUs + 1.0);
  }
  FRange.SetExtent(Begin, End);
  FWhole = LaneScales(S, FContent.WholeVelocity(), Reference);
}

double TLaneView::FocusTime() const {
  const std::optional<double> Active = FTool.Cursors().At(FTool.Cursors().Active());
  return Active ? *Active : FRange.TimeAt(FRange.Columns() / 2.0);
}

void TLaneView::JumpTo(double TimeUs) {
  const double Column = FRange.ColumnAt(TimeUs);
  // In view, the range stays put. Column 1500 of 1000 pans by 1000, which aims the time at the
  // middle.
  if (Column < 0 || Column >= FRange.Columns()) FRange.PanColumns(Column - FRange.Columns() / 2.0);
  FTool.PlaceActive(TimeUs);
}

void TLaneView::Restore(const TKeptWork& Work) {
  FTool.Clear();
  for (const TMarker& M : Work.Markers) FTool.Markers().Add(M.Name, M.TimeUs);
  // B first: A, where placed, is the active one.
  if (Work.CursorB) FTool.Place(TCursorId::B, *Work.CursorB);
  if (Work.CursorA) FTool.Place(TCursorId::A, *Work.CursorA);
  if (Work.RangeUs)
    FRange.ShowRange(Work.RangeUs->first, Work.RangeUs->second);
  else
    FRange.Fit();
}

TKeptWork TLaneView::Work() const {
  const TCursors& Cursors = FTool.Cursors();
  TKeptWork Work{FTool.Markers().All(), Cursors.At(TCursorId::A), Cursors.At(TCursorId::B), std::nullopt};
  // A fitted range is left out, so that Restore fits again, whatever the extent is by then.
  if (!FRange.Fitted()) Work.RangeUs = {FRange.Begin(), FRange.End()};
  return Work;
}

const TLaneScales& TLaneView::ShowScales(const TDrawing& Drawing, const TDrawing& Reference) {
  TEnvelopeBucket Reached = ReachedIn(Drawing.Columns, Drawing.Records, FRange.Begin(), FRange.End());
  Reached.Merge(ReachedIn(Reference.Columns, Reference.Records, FRange.Begin(), FRange.End()));
  const TLaneScales Visible = ScalesReaching(Reached, Drawing.VelocityReached, FWhole);
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane)
    FShown[Lane] = FModes[Lane] == TScaleMode::Whole     ? FWhole[Lane]
                   : FModes[Lane] == TScaleMode::Visible ? Visible[Lane]
                                                         : FManual[Lane];
  return FShown;
}

bool TLaneView::ZoomLane(std::size_t Lane, double Factor, int RowsUp, int Rows) {
  if (Lane >= ViewLaneCount || LaneKindAt(Lane) == TLaneKind::Logic) return false;
  const TLaneScale From = FShown[Lane];
  // On a 0 to 10 scale of 101 rows, 20 rows up is the value 2; a factor of 0.5 then gives 1 to 6,
  // with 2 still on its row. The divisor is at least 1, even for a single row.
  const double Value = From.Min + RowsUp * (From.Max - From.Min) / std::max(1, Rows - 1);
  FManual[Lane] = {Value - (Value - From.Min) * Factor, Value + (From.Max - Value) * Factor};
  FModes[Lane] = TScaleMode::Manual;
  return true;
}

bool TLaneView::SetShownLanes(TShownLanes Shown) {
  if (Shown.none() || Shown == FShownLanes) return false;
  FShownLanes = Shown;
  return true;
}

bool TLaneView::Perform(TCommand Command, double Column) {
  const double Pan = FRange.Columns() / KeyPanDivisor;
  switch (Command) {
    case TCommand::ZoomIn:
      FRange.ZoomAt(KeyZoom, Column);
      return true;
    case TCommand::ZoomOut:
      FRange.ZoomAt(1 / KeyZoom, Column);
      return true;
    case TCommand::PanLeft:
      FRange.PanColumns(-Pan);
      return true;
    case TCommand::PanRight:
      FRange.PanColumns(Pan);
      return true;
    case TCommand::Fit:
      FRange.Fit();
      return true;
    default:
      return false;
  }
}
