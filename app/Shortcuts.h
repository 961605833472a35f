// Every key and mouse action of the two windows, in one table: the windows bind
// their actions to its keys, the lanes read their mouse events through it, and
// Help → Keyboard shortcuts lists it, so that the list cannot go stale.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

enum class TCommand {
  // The lanes: keys that work wherever the focus is in the burst view.
  ZoomIn,
  ZoomOut,
  PanLeft,
  PanRight,
  Fit,
  PlaceA,
  PlaceB,
  StepBack,
  StepOn,
  RemoveCursors,
  // The lanes' mouse.
  ClickA,
  ClickB,
  DragCursor,
  DragPan,
  DragZoom,
  WheelZoom,
  WheelLaneZoom,
  ScaleVisible,
  ScaleWhole,
  // The burst view's menus.
  Open,
  OpenReference,
  Export,
  SaveImage,
  CloseView,
  CopyPicture,
  NextEdge,
  PreviousEdge,
  NextAB,
  PreviousAB,
  AddMarker,
  SidePanel,
  MainWindow,
  // The main window.
  ShowView,
  // Both windows.
  Shortcuts,
};

enum class TInputPlace { Lanes, BurstView, MainWindow, Both };
enum class TInputKind { Key, Click, Drag, DragLine, Wheel, DoubleClick };

struct TInput {
  TCommand Command;
  TInputPlace Place;
  TInputKind Kind;
  QList<QKeySequence> Keys;                          // a key's, the first as shown in menus
  Qt::MouseButton Button = Qt::NoButton;             // the mouse's
  Qt::KeyboardModifiers Modifiers = Qt::NoModifier;  // held with the mouse
  const char* What = "";
};

const std::vector<TInput>& Inputs();

// The keys of Command; none for a mouse action.
QList<QKeySequence> KeysOf(TCommand Command);
// The command that a key of Place runs (a symbol typed with Shift matches
// without it, as the window's shortcuts do).
std::optional<TCommand> KeyCommand(TInputPlace Place, QKeyCombination Key);
// The command that a mouse event of Kind runs with Button and Modifiers held.
std::optional<TCommand> MouseCommand(TInputKind Kind, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers);

// "+ or =", "Ctrl+click", "Shift+double-click", as Help shows it.
QString InputText(const TInput& Input);
