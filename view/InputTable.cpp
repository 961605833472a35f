/*
 * Builds the table of inputs once and answers lookups in it. Small helpers fill in the fields that
 * a key row or a mouse row has no use for, so each row states just what distinguishes it. Mouse
 * lookups match kind, button and held keys exactly, and the gesture wording is put together from
 * the same kind and button. Changing a binding here therefore changes both what the lanes do and
 * what the shortcut list says.
 */
#include "view/InputTable.h"

namespace {
using C = TCommand;
using P = TInputPlace;
using K = TInputKind;
using B = TMouseButton;

// Names the action and leaves the actual key to the platform; the rows that set .Text leave
// Standard at None instead.
TKey Standard(TStandardKey Key) { return {Key, ""}; }

// The row keeps the pointer What without copying the text, so it must outlive the table; the
// string literals below do.
TInputRow Key(C Command, P Place, std::vector<TKey> Keys, const char* What) {
  return {Command, Place, K::Key, std::move(Keys), B::None, mhNone, What};
}

// Mouse rows belong to the lanes alone. Held is a set of bits, so a row for two keys would combine
// them, as in mhShift | mhCtrl.
TInputRow Mouse(C Command, K Kind, B Button, unsigned Held, const char* What) {
  return {Command, P::Lanes, Kind, {}, Button, Held, What};
}

// No two mouse rows may share kind, button and held keys, for the lookup would never reach the
// second. A plain left button has rows for Click, DragLine and Drag together: these are different
// kinds, and TCursorTool::Press asks for each in turn. Taking away the plain left Drag row would
// make Press claim every plain left press.
std::vector<TInputRow> MakeTable() {
  using S = TStandardKey;
  return {
      Key(C::ZoomIn, P::Lanes, {{.Text = "+"}, {.Text = "="}}, "Zoom in about the pointer (or the middle)"),
      Key(C::ZoomOut, P::Lanes, {{.Text = "-"}}, "Zoom out about the pointer (or the middle)"),
      Key(C::PanLeft, P::Lanes, {{.Text = "Left"}}, "Pan to earlier times by an eighth of the width"),
      Key(C::PanRight, P::Lanes, {{.Text = "Right"}}, "Pan to later times by an eighth of the width"),
      Key(C::Fit, P::Lanes, {{.Text = "Home"}}, "Fit: the whole burst"),
      Key(C::PlaceA, P::Lanes, {{.Text = "A"}}, "Cursor A at the pointer (or the middle)"),
      Key(C::PlaceB, P::Lanes, {{.Text = "B"}}, "Cursor B at the pointer (or the middle)"),
      Key(C::StepBack, P::Lanes, {{.Text = "Shift+Left"}},
          "The active cursor one record earlier (one column when the lanes show columns)"),
      Key(C::StepOn, P::Lanes, {{.Text = "Shift+Right"}},
          "The active cursor one record later (one column when the lanes show columns)"),
      Key(C::RemoveCursors, P::Lanes, {{.Text = "Esc"}}, "Remove both cursors"),
      Mouse(C::ClickA, K::Click, B::Left, mhNone, "Cursor A there (on the nearest record when zoomed in)"),
      Mouse(C::ClickB, K::Click, B::Left, mhCtrl, "Cursor B there"),
      Mouse(C::ClickB, K::Click, B::Middle, mhNone, "Cursor B there"),
      Mouse(C::DragCursor, K::DragLine, B::Left, mhNone, "Move that cursor"),
      Mouse(C::DragPan, K::Drag, B::Left, mhNone, "Pan"),
      Mouse(C::DragZoom, K::Drag, B::Right, mhNone, "Zoom to the dragged range"),
      Mouse(C::DragZoom, K::Drag, B::Left, mhShift, "Zoom to the dragged range"),
      Mouse(C::WheelZoom, K::Wheel, B::None, mhNone, "Zoom about the pointer"),
      Mouse(C::WheelLaneZoom, K::Wheel, B::None, mhCtrl, "Zoom the lane under the pointer vertically"),
      Mouse(C::ScaleVisible, K::DoubleClick, B::Left, mhNone, "Scale that lane to the visible range"),
      Mouse(C::ScaleWhole, K::DoubleClick, B::Left, mhShift, "Scale that lane to the whole burst"),
      Key(C::Open, P::BurstView, {Standard(S::Open)}, "Open a log"),
      Key(C::OpenReference, P::BurstView, {{.Text = "Ctrl+Shift+O"}}, "Open a reference burst"),
      Key(C::Export, P::BurstView, {{.Text = "Ctrl+E"}}, "Export the visible range"),
      Key(C::SaveImage, P::BurstView, {Standard(S::Save)}, "Save the lanes as a picture"),
      Key(C::CloseView, P::BurstView, {Standard(S::Close)}, "Close the burst view"),
      Key(C::CopyPicture, P::BurstView, {Standard(S::Copy)}, "Copy the lanes as a picture"),
      Key(C::NextEdge, P::BurstView, {{.Text = "."}}, "Next edge on the lane under the pointer"),
      Key(C::PreviousEdge, P::BurstView, {{.Text = ","}}, "Previous edge on the lane under the pointer"),
      Key(C::NextAB, P::BurstView, {{.Text = "Ctrl+."}}, "Next simultaneous A/B change"),
      Key(C::PreviousAB, P::BurstView, {{.Text = "Ctrl+,"}}, "Previous simultaneous A/B change"),
      Key(C::AddMarker, P::BurstView, {{.Text = "Ctrl+M"}}, "Add a marker at the active cursor"),
      Key(C::SidePanel, P::BurstView, {{.Text = "F9"}}, "Show or hide the side panel"),
      Key(C::MainWindow, P::BurstView, {{.Text = "Ctrl+0"}}, "Bring the main window to the front"),
      Key(C::ShowView, P::MainWindow, {{.Text = "Ctrl+B"}}, "Show the burst view"),
      Key(C::Shortcuts, P::Both, {Standard(S::HelpContents)}, "This list of keys and mouse actions"),
  };
}

// By TInputKind; a key has none.
constexpr const char* Gestures[] = {"", "click", "drag", "drag a cursor's line", "wheel", "double-click"};
}  // namespace

// Built at the first call, which the language makes safe between threads; the reference stays
// valid until the program ends.
const std::vector<TInputRow>& InputTable() {
  static const std::vector<TInputRow> Table = MakeTable();
  return Table;
}

// Held must match bit for bit: a left click with Ctrl gives ClickB, but with Ctrl and Shift, 2 + 1
// = 3, no row fits and the result is empty. Wheel rows carry the button None, so a wheel event
// must be asked for with None.
std::optional<TCommand> MouseCommand(TInputKind Kind, TMouseButton Button, unsigned Held) {
  for (const TInputRow& Row : InputTable())
    if (Row.Kind == Kind && Row.Button == Button && Row.Held == Held) return Row.Command;
  return std::nullopt;
}

std::string GestureText(TInputKind Kind, TMouseButton Button) {
  // The enum's value is the index, so a new TInputKind needs its text at the same position in
  // Gestures.
  const std::string Gesture = Gestures[static_cast<std::size_t>(Kind)];
  if (Kind != K::Click && Kind != K::Drag) return Gesture;
  // Middle and Click give "middle click", Right and Drag "right-drag"; the left button is taken
  // for granted and goes unnamed.
  return (Button == B::Middle ? "middle " : Button == B::Right ? "right-" : "") + Gesture;
}
