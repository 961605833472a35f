#include "app/Shortcuts.h"

#include <QStringList>
#include <algorithm>

namespace {
using C = TCommand;
using P = TInputPlace;
using K = TInputKind;

constexpr Qt::KeyboardModifiers MouseModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

TInput Key(C Command, P Place, QList<QKeySequence> Keys, const char* What) {
  return {Command, Place, K::Key, std::move(Keys), Qt::NoButton, Qt::NoModifier, What};
}

TInput Mouse(C Command, K Kind, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const char* What) {
  return {Command, P::Lanes, Kind, {}, Button, Modifiers, What};
}

std::vector<TInput> MakeInputs() {
  const Qt::KeyboardModifiers None = Qt::NoModifier;
  return {
      Key(C::ZoomIn, P::Lanes, {Qt::Key_Plus, Qt::Key_Equal}, "Zoom in about the pointer (or the middle)"),
      Key(C::ZoomOut, P::Lanes, {Qt::Key_Minus}, "Zoom out about the pointer (or the middle)"),
      Key(C::PanLeft, P::Lanes, {Qt::Key_Left}, "Pan to earlier times by an eighth of the width"),
      Key(C::PanRight, P::Lanes, {Qt::Key_Right}, "Pan to later times by an eighth of the width"),
      Key(C::Fit, P::Lanes, {Qt::Key_Home}, "Fit: the whole burst"),
      Key(C::PlaceA, P::Lanes, {Qt::Key_A}, "Cursor A at the pointer (or the middle)"),
      Key(C::PlaceB, P::Lanes, {Qt::Key_B}, "Cursor B at the pointer (or the middle)"),
      Key(C::StepBack, P::Lanes, {Qt::SHIFT | Qt::Key_Left},
          "The active cursor one record earlier (one column when the lanes show columns)"),
      Key(C::StepOn, P::Lanes, {Qt::SHIFT | Qt::Key_Right},
          "The active cursor one record later (one column when the lanes show columns)"),
      Key(C::RemoveCursors, P::Lanes, {Qt::Key_Escape}, "Remove both cursors"),
      Mouse(C::ClickA, K::Click, Qt::LeftButton, None, "Cursor A there (on the nearest record when zoomed in)"),
      Mouse(C::ClickB, K::Click, Qt::LeftButton, Qt::ControlModifier, "Cursor B there"),
      Mouse(C::ClickB, K::Click, Qt::MiddleButton, None, "Cursor B there"),
      Mouse(C::DragCursor, K::DragLine, Qt::LeftButton, None, "Move that cursor"),
      Mouse(C::DragPan, K::Drag, Qt::LeftButton, None, "Pan"),
      Mouse(C::DragZoom, K::Drag, Qt::RightButton, None, "Zoom to the dragged range"),
      Mouse(C::DragZoom, K::Drag, Qt::LeftButton, Qt::ShiftModifier, "Zoom to the dragged range"),
      Mouse(C::WheelZoom, K::Wheel, Qt::NoButton, None, "Zoom about the pointer"),
      Mouse(C::WheelLaneZoom, K::Wheel, Qt::NoButton, Qt::ControlModifier,
            "Zoom the lane under the pointer vertically"),
      Mouse(C::ScaleVisible, K::DoubleClick, Qt::LeftButton, None, "Scale that lane to the visible range"),
      Mouse(C::ScaleWhole, K::DoubleClick, Qt::LeftButton, Qt::ShiftModifier, "Scale that lane to the whole burst"),
      Key(C::Open, P::BurstView, {QKeySequence::Open}, "Open a log"),
      Key(C::OpenReference, P::BurstView, {Qt::CTRL | Qt::SHIFT | Qt::Key_O}, "Open a reference burst"),
      Key(C::Export, P::BurstView, {Qt::CTRL | Qt::Key_E}, "Export the visible range"),
      Key(C::SaveImage, P::BurstView, {QKeySequence::Save}, "Save the lanes as a picture"),
      Key(C::CloseView, P::BurstView, {QKeySequence::Close}, "Close the burst view"),
      Key(C::CopyPicture, P::BurstView, {QKeySequence::Copy}, "Copy the lanes as a picture"),
      Key(C::NextEdge, P::BurstView, {Qt::Key_Period}, "Next edge on the lane under the pointer"),
      Key(C::PreviousEdge, P::BurstView, {Qt::Key_Comma}, "Previous edge on the lane under the pointer"),
      Key(C::NextAB, P::BurstView, {Qt::CTRL | Qt::Key_Period}, "Next simultaneous A/B change"),
      Key(C::PreviousAB, P::BurstView, {Qt::CTRL | Qt::Key_Comma}, "Previous simultaneous A/B change"),
      Key(C::AddMarker, P::BurstView, {Qt::CTRL | Qt::Key_M}, "Add a marker at the active cursor"),
      Key(C::SidePanel, P::BurstView, {Qt::Key_F9}, "Show or hide the side panel"),
      Key(C::MainWindow, P::BurstView, {Qt::CTRL | Qt::Key_0}, "Bring the main window to the front"),
      Key(C::ShowView, P::MainWindow, {Qt::CTRL | Qt::Key_B}, "Show the burst view"),
      Key(C::Shortcuts, P::Both, {QKeySequence::HelpContents}, "This list of keys and mouse actions"),
  };
}

bool InPlace(const TInput& Input, P Place) {
  return Input.Place == Place || (Input.Place == P::Both && Place != P::Lanes);
}

std::optional<TCommand> Bound(P Place, const QKeySequence& Key) {
  for (const TInput& Input : Inputs())
    if (Input.Kind == K::Key && InPlace(Input, Place) && Input.Keys.contains(Key)) return Input.Command;
  return std::nullopt;
}

QString Gesture(const TInput& Input) {
  const QString Button = Input.Button == Qt::MiddleButton ? "middle " : Input.Button == Qt::RightButton ? "right-" : "";
  switch (Input.Kind) {
    case K::Click:
      return Button + "click";
    case K::Drag:
      return Button + "drag";
    case K::DragLine:
      return "drag a cursor's line";
    case K::Wheel:
      return "wheel";
    case K::DoubleClick:
      return "double-click";
    case K::Key:
      break;
  }
  return {};
}

// "Ctrl+click", or "Middle click" without a key held.
QString MouseText(const TInput& Input) {
  const QString Held = QKeySequence(Input.Modifiers.toInt()).toString(QKeySequence::NativeText);
  const QString Text = Gesture(Input);
  return Held.isEmpty() ? Text.left(1).toUpper() + Text.mid(1) : Held + Text;
}
}  // namespace

const std::vector<TInput>& Inputs() {
  static const std::vector<TInput> Table = MakeInputs();
  return Table;
}

QList<QKeySequence> KeysOf(TCommand Command) {
  for (const TInput& Input : Inputs())
    if (Input.Command == Command && Input.Kind == K::Key) return Input.Keys;
  return {};
}

std::optional<TCommand> KeyCommand(TInputPlace Place, QKeyCombination Key) {
  const Qt::KeyboardModifiers Held = Key.keyboardModifiers() & ~Qt::KeypadModifier;
  if (const auto Command = Bound(Place, QKeySequence(QKeyCombination(Held, Key.key())))) return Command;
  if (!(Held & Qt::ShiftModifier)) return std::nullopt;
  return Bound(Place, QKeySequence(QKeyCombination(Held & ~Qt::ShiftModifier, Key.key())));
}

std::optional<TCommand> MouseCommand(TInputKind Kind, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers) {
  const auto Found = std::find_if(Inputs().begin(), Inputs().end(), [&](const TInput& Input) {
    return Input.Kind == Kind && Input.Button == Button && Input.Modifiers == (Modifiers & MouseModifiers);
  });
  return Found == Inputs().end() ? std::nullopt : std::optional(Found->Command);
}

QString InputText(const TInput& Input) {
  if (Input.Kind != K::Key) return MouseText(Input);
  QStringList Keys;
  for (const QKeySequence& Key : Input.Keys) Keys << Key.toString(QKeySequence::NativeText);
  return Keys.join(" or ");
}
