/*
 * Translates the input table into Qt's keys, buttons and modifiers, and looks up the command for a
 * key press or mouse gesture. Inputs holds the translated table, which the key lookups and the
 * texts use. Mouse events go the other way: they are turned back into the table's own buttons and
 * bits and passed to the MouseCommand overload that takes those.
 */
#include "app/Shortcuts.h"

#include <QMouseEvent>
#include <QStringList>
#include <algorithm>

namespace {
using C = TCommand;
using P = TInputPlace;
using K = TInputKind;

// By TStandardKey.
constexpr QKeySequence::StandardKey Standards[] = {QKeySequence::UnknownKey, QKeySequence::Open,
                                                   QKeySequence::Save,       QKeySequence::Close,
                                                   QKeySequence::Copy,       QKeySequence::HelpContents};

QKeySequence SequenceOf(const TKey& Key) {
  // A standard key wins over Text and takes the platform's own binding; Standards must stay in the
  // order of TStandardKey.
  if (Key.Standard != TStandardKey::None) return Standards[static_cast<std::size_t>(Key.Standard)];
  return QKeySequence::fromString(Key.Text, QKeySequence::PortableText);
}

constexpr std::pair<TMouseHeld, Qt::KeyboardModifier> Modifiers[] = {
    {mhShift, Qt::ShiftModifier}, {mhCtrl, Qt::ControlModifier}, {mhAlt, Qt::AltModifier}, {mhMeta, Qt::MetaModifier}};

Qt::KeyboardModifiers HeldOf(unsigned Held) {
  Qt::KeyboardModifiers Out;
  for (const auto& [Bit, Modifier] : Modifiers)
    if (Held & Bit) Out |= Modifier;
  return Out;
}

// Modifiers without an entry above, such as the keypad's, are dropped.
unsigned HeldBits(Qt::KeyboardModifiers Held) {
  unsigned Out = mhNone;
  for (const auto& [Bit, Modifier] : Modifiers)
    if (Held & Modifier) Out |= Bit;
  return Out;
}

// By TMouseButton, but for Other.
constexpr Qt::MouseButton Buttons[] = {Qt::NoButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};

TMouseButton ButtonOf(Qt::MouseButton Button) {
  // A button not in the list, such as a side button, yields the position past the end, 4, which
  // stands for Other.
  return static_cast<TMouseButton>(std::find(std::begin(Buttons), std::end(Buttons), Button) - std::begin(Buttons));
}

TInput InputOf(const TInputRow& Row) {
  QList<QKeySequence> Keys;
  for (const TKey& Key : Row.Keys) Keys << SequenceOf(Key);
  return {Row.Command,      Row.Place, Row.Kind, std::move(Keys), Buttons[static_cast<std::size_t>(Row.Button)],
          HeldOf(Row.Held), Row.What};
}

std::vector<TInput> MakeInputs() {
  std::vector<TInput> Inputs;
  for (const TInputRow& Row : InputTable()) Inputs.push_back(InputOf(Row));
  return Inputs;
}

bool InPlace(const TInput& Input, P Place) {
  // Both does not include the lanes: a row for them has to name Lanes itself.
  return Input.Place == Place || (Input.Place == P::Both && Place != P::Lanes);
}

std::optional<TCommand> Bound(P Place, const QKeySequence& Key) {
  // The first matching row wins, so the table's order decides between duplicates.
  for (const TInput& Input : Inputs())
    if (Input.Kind == K::Key && InPlace(Input, Place) && Input.Keys.contains(Key)) return Input.Command;
  return std::nullopt;
}

// "Ctrl+click", or "Middle click" without a key held.
QString MouseText(const TInput& Input) {
  // A sequence of modifiers alone is written with a trailing plus, as in "Ctrl+", so the gesture's
  // text can follow directly.
  const QString Held = QKeySequence(Input.Modifiers.toInt()).toString(QKeySequence::NativeText);
  const QString Text = QString::fromStdString(GestureText(Input.Kind, ButtonOf(Input.Button)));
  return Held.isEmpty() ? Text.left(1).toUpper() + Text.mid(1) : Held + Text;
}
}  // namespace

const std::vector<TInput>& Inputs() {
  // Built on the first call and kept, so the references handed out stay valid.
  static const std::vector<TInput> Table = MakeInputs();
  return Table;
}

QList<QKeySequence> KeysOf(TCommand Command) {
  for (const TInput& Input : Inputs())
    if (Input.Command == Command && Input.Kind == K::Key) return Input.Keys;
  return {};
}

std::optional<TCommand> KeyCommand(TInputPlace Place, QKeyCombination Key) {
  // Keys on the number pad carry an extra modifier that would keep them from equalling a plain
  // binding.
  const Qt::KeyboardModifiers Held = Key.keyboardModifiers() & ~Qt::KeypadModifier;
  if (const auto Command = Bound(Place, QKeySequence(QKeyCombination(Held, Key.key())))) return Command;
  // Shift is dropped only after the exact key found nothing, so a binding with Shift takes
  // precedence. On a layout where plus needs Shift, Ctrl+Shift++ thus still finds a binding to
  // Ctrl++.
  if (!(Held & Qt::ShiftModifier)) return std::nullopt;
  return Bound(Place, QKeySequence(QKeyCombination(Held & ~Qt::ShiftModifier, Key.key())));
}

std::optional<TCommand> MouseCommand(TInputKind Kind, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers) {
  return MouseCommand(Kind, ButtonOf(Button), HeldBits(Modifiers));
}

TMouseInput MouseInputOf(const QMouseEvent& E) {
  // button() is the button that caused the event, so a plain move reports none even while one is
  // held down.
  return {static_cast<int>(E.position().x()), ButtonOf(E.button()), HeldBits(E.modifiers())};
}

QString InputText(const TInput& Input) {
  if (Input.Kind != K::Key) return MouseText(Input);
  QStringList Keys;
  for (const QKeySequence& Key : Input.Keys) Keys << Key.toString(QKeySequence::NativeText);
  return Keys.join(" or ");
}
