// Every key and mouse action of the two windows, in one table free of widgets:
// the windows bind their actions to its keys, the lanes read their mouse events
// through it, and Help → Keyboard shortcuts lists it, so that the list cannot go
// stale. app/Shortcuts.h gives it to Qt.
#pragma once

#include <optional>
#include <string>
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
// Other: a button that the table gives nothing to.
enum class TMouseButton { None, Left, Middle, Right, Other };
// The keys held with the mouse, as bits.
enum TMouseHeld : unsigned { mhNone = 0, mhShift = 1, mhCtrl = 2, mhAlt = 4, mhMeta = 8 };
// The platform's own key for an action, which differs between systems.
enum class TStandardKey { None, Open, Save, Close, Copy, HelpContents };

// A standard key, or else a key as the portable text of a key sequence: "Ctrl+E", "+".
struct TKey {
  TStandardKey Standard = TStandardKey::None;
  const char* Text = "";
};

struct TInputRow {
  TCommand Command;
  TInputPlace Place;
  TInputKind Kind;
  std::vector<TKey> Keys;                    // a key's, the first as shown in menus
  TMouseButton Button = TMouseButton::None;  // the mouse's
  unsigned Held = mhNone;                    // with the mouse
  const char* What = "";
};

const std::vector<TInputRow>& InputTable();

// The command that a mouse event of Kind runs with Button and exactly the keys
// Held.
std::optional<TCommand> MouseCommand(TInputKind Kind, TMouseButton Button, unsigned Held);

// A mouse action without the keys held: "click", "middle click", "right-drag",
// "drag a cursor's line".
std::string GestureText(TInputKind Kind, TMouseButton Button);
