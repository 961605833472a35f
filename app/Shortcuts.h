// The table of keys and mouse actions (view/InputTable.h) in Qt's terms: the keys
// as the platform binds them, the buttons and modifiers as Qt's events carry them.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "view/CursorTool.h"
#include "view/InputTable.h"

class QMouseEvent;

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
// A mouse event as the cursors take it.
TMouseInput MouseInputOf(const QMouseEvent& E);

// "+ or =", "Ctrl+click", "Shift+double-click", as Help shows it.
QString InputText(const TInput& Input);
