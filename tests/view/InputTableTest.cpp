// The one table of keys and mouse actions: each input means one thing where it
// works, and the mouse's gestures read as Help shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "view/InputTable.h"

namespace {
std::string KeyName(const TKey& Key) {
  return Key.Standard != TStandardKey::None ? "standard " + std::to_string(static_cast<int>(Key.Standard)) : Key.Text;
}

// A key bound twice in a place, or in a place and in both windows, would run
// whichever the window found first.
TEST(InputTable, EveryKeyAndMouseActionMeansOneThingWhereItWorks) {
  std::set<std::pair<TInputPlace, std::string>> Keys;
  std::set<std::tuple<TInputKind, TMouseButton, unsigned>> Mice;
  std::set<TCommand> KeyCommands;
  for (const TInputRow& Row : InputTable()) {
    SCOPED_TRACE(Row.What);
    EXPECT_NE(std::string(Row.What), "");
    if (Row.Kind != TInputKind::Key) {
      EXPECT_EQ(TInputPlace::Lanes, Row.Place) << "the mouse acts on the lanes";
      EXPECT_TRUE(Row.Keys.empty());
      EXPECT_TRUE(Mice.insert({Row.Kind, Row.Button, Row.Held}).second) << "a second meaning of one gesture";
      continue;
    }
    ASSERT_FALSE(Row.Keys.empty());
    EXPECT_TRUE(KeyCommands.insert(Row.Command).second) << "a command's keys in one row";
    for (const TKey& Key : Row.Keys) {
      EXPECT_TRUE(Key.Standard != TStandardKey::None || std::string(Key.Text) != "");
      const std::string Name = KeyName(Key);
      EXPECT_TRUE(Keys.insert({Row.Place, Name}).second) << Name;
      if (Row.Place == TInputPlace::Both)
        for (const TInputPlace Window : {TInputPlace::BurstView, TInputPlace::MainWindow})
          EXPECT_FALSE(Keys.contains({Window, Name})) << Name;
    }
  }
  for (const auto& [Place, Name] : Keys)
    if (Place != TInputPlace::Lanes && Place != TInputPlace::Both)
      EXPECT_FALSE(Keys.contains({TInputPlace::Both, Name})) << Name;
}

TEST(InputTable, GesturesAsHelpNamesThem) {
  const struct {
    TInputKind Kind;
    TMouseButton Button;
    const char* Text;
  } Cases[] = {
      {TInputKind::Click, TMouseButton::Left, "click"},
      {TInputKind::Click, TMouseButton::Middle, "middle click"},
      {TInputKind::Drag, TMouseButton::Right, "right-drag"},
      {TInputKind::Drag, TMouseButton::Left, "drag"},
      {TInputKind::DragLine, TMouseButton::Left, "drag a cursor's line"},
      {TInputKind::Wheel, TMouseButton::None, "wheel"},
      {TInputKind::DoubleClick, TMouseButton::Right, "double-click"},
      {TInputKind::Key, TMouseButton::None, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Text, GestureText(C.Kind, C.Button));
}
}  // namespace
