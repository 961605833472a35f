/*
 * Turns presses, moves and releases into cursor placements by asking the input table what each
 * button and its held keys mean. A press records its column and perhaps a grabbed cursor; moves
 * then drag that cursor, and the release clears both states and decides whether the gesture was a
 * click. Keyboard commands take a separate path that needs no press, but both paths place cursors
 * through the same snapping.
 */
#include "view/CursorTool.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr int GrabPixels = 4;   // how near a cursor's line a press grabs it
constexpr int ClickPixels = 2;  // a press and release closer than this is a click

std::optional<TCommand> CommandOf(TInputKind Kind, const TMouseInput& E) {
  return MouseCommand(Kind, E.Button, E.Held);
}
}  // namespace

int PixelColumn(const TViewRange& Range, int PlotLeft, double TimeUs) {
  return PlotLeft + static_cast<int>(std::lround(Range.ColumnAt(TimeUs)));
}

// Columns in View.Range count from the plot's left edge, so PlotLeft comes off first. Without
// records the time stays exactly that of the column.
double TCursorTool::TimeAt(const TView& View, int PixelX) const {
  const double Time = View.Range.TimeAt(PixelX - View.PlotLeft);
  return View.Records ? SnapToRecord(*View.Records, Time) : Time;
}

// The active cursor is tried first, so where both lines lie within reach the press takes the
// active one.
std::optional<TCursorId> TCursorTool::Near(const TView& View, int PixelX) const {
  for (const TCursorId Id : {FCursors.Active(), FCursors.Active() == TCursorId::A ? TCursorId::B : TCursorId::A})
    if (const auto T = FCursors.At(Id);
        T && std::abs(PixelColumn(View.Range, View.PlotLeft, *T) - PixelX) <= GrabPixels)
      return Id;
  return std::nullopt;
}

// With the present table, a plain left press away from both lines returns false because a left
// drag pans. Ctrl+left and middle presses have a click but no drag, so they return true.
// Shift+left has no click and is left to the plot.
bool TCursorTool::Press(const TMouseInput& E, const TView& View) {
  // A press whose release never arrived must not leave its state to this one.
  FPressX.reset();
  FDragging.reset();
  if (!CommandOf(TInputKind::Click, E)) return false;
  FPressX = E.X;
  if (CommandOf(TInputKind::DragLine, E)) FDragging = Near(View, E.X);
  return FDragging.has_value() || !CommandOf(TInputKind::Drag, E);
}

bool TCursorTool::Move(const TMouseInput& E, const TView& View) {
  if (!FDragging) return false;
  FCursors.Place(*FDragging, TimeAt(View, E.X));
  return true;
}

bool TCursorTool::Release(const TMouseInput& E, const TView& View) {
  // Both states are taken and cleared before any return, so every release ends the gesture.
  const std::optional<int> PressX = std::exchange(FPressX, std::nullopt);
  const bool Dragged = std::exchange(FDragging, std::nullopt).has_value();
  const std::optional<TCommand> Click = CommandOf(TInputKind::Click, E);
  const bool OverPlot = E.X >= View.PlotLeft && E.X < View.PlotLeft + View.PlotWidth;
  // A grabbed cursor was already placed by the moves; grabbing and letting go without a move
  // changes nothing. A distance of exactly ClickPixels still counts as a click.
  if (Dragged || !PressX || !Click || std::abs(E.X - *PressX) > ClickPixels || !OverPlot) return false;
  // The keys held at the release, not at the press, choose between A and B.
  FCursors.Place(*Click == TCommand::ClickB ? TCursorId::B : TCursorId::A, TimeAt(View, E.X));
  return true;
}

bool TCursorTool::Perform(TCommand Command, const TView& View) {
  const bool OverPlot = View.PointerX >= View.PlotLeft && View.PointerX < View.PlotLeft + View.PlotWidth;
  const int Where = OverPlot ? View.PointerX : View.PlotLeft + View.PlotWidth / 2;
  switch (Command) {
    case TCommand::PlaceA:
    case TCommand::PlaceB:
      FCursors.Place(Command == TCommand::PlaceA ? TCursorId::A : TCursorId::B, TimeAt(View, Where));
      return true;
    case TCommand::StepBack:
    case TCommand::StepOn: {
      // Stepping needs the active cursor to be placed; the other one is not tried.
      const auto Time = FCursors.At(FCursors.Active());
      if (!Time) return false;
      const int Direction = Command == TCommand::StepOn ? 1 : -1;
      // Without drawn records a step is the time one pixel column spans at the present zoom.
      FCursors.Place(FCursors.Active(), View.Records ? StepToRecord(*View.Records, *Time, Direction)
                                                     : *Time + Direction * View.Range.MicrosPerColumn());
      return true;
    }
    case TCommand::RemoveCursors:
      if (!FCursors.Any()) return false;
      FCursors.Clear();
      return true;
    default:
      return false;
  }
}
