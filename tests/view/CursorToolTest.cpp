// What the mouse and the keys do to cursors A and B, in pixel columns of a view
// of 1000 µs a column whose plot starts at column 76.
#include <gtest/gtest.h>

#include "view/CursorTool.h"

namespace {
constexpr int PlotLeft = 76;

TViewRange Range() {
  TViewRange R;
  R.SetColumns(1000);
  R.SetExtent(0, 1000000);
  return R;
}

class TCursorToolTest : public testing::Test {
 protected:
  TCursorTool::TView View(int PointerX = -1) const { return {FRange, PlotLeft, 1000, Records, PointerX}; }
  static TMouseInput Press(int X, unsigned Held = mhNone) { return {X, TMouseButton::Left, Held}; }
  // Press and release at X, or dragged from X to To.
  bool Click(const TMouseInput& At, int To) {
    Tool.Press(At, View());
    return Tool.Release({To, At.Button, At.Held}, View());
  }
  std::optional<double> At(TCursorId Id) const { return Tool.Cursors().At(Id); }

  TViewRange FRange = Range();
  const std::vector<TLogRecord>* Records = nullptr;
  TCursorTool Tool;
};

TEST_F(TCursorToolTest, AClickPlacesTheCursorItsButtonAndKeysSay) {
  const struct {
    TMouseInput Press;
    int ReleaseX;
    std::optional<TCursorId> Placed;
  } Cases[] = {
      {Press(PlotLeft + 100), PlotLeft + 100, TCursorId::A},
      {Press(PlotLeft + 100), PlotLeft + 102, TCursorId::A},  // a hand that shook
      {Press(PlotLeft + 100, mhCtrl), PlotLeft + 100, TCursorId::B},
      {{PlotLeft + 100, TMouseButton::Middle, mhNone}, PlotLeft + 100, TCursorId::B},
      {Press(PlotLeft + 100), PlotLeft + 103, std::nullopt},  // a drag: the plot pans
      {Press(PlotLeft + 100, mhAlt), PlotLeft + 100, std::nullopt},
      {{PlotLeft + 100, TMouseButton::Right, mhNone}, PlotLeft + 100, std::nullopt},
      {Press(PlotLeft - 5), PlotLeft - 5, std::nullopt},        // on the lanes' names
      {Press(PlotLeft + 1000), PlotLeft + 1000, std::nullopt},  // past the last column
  };
  for (const auto& C : Cases) {
    Tool.Clear();
    EXPECT_EQ(C.Placed.has_value(), Click(C.Press, C.ReleaseX)) << C.Press.X << " to " << C.ReleaseX;
    if (!C.Placed) {
      EXPECT_FALSE(Tool.Cursors().Any());
      continue;
    }
    EXPECT_DOUBLE_EQ(100000 + (C.ReleaseX - C.Press.X) * 1000.0, At(*C.Placed).value_or(-1));
    EXPECT_EQ(*C.Placed, Tool.Cursors().Active());
  }
}

// A press within four columns of a cursor's line takes it along; elsewhere a
// left press is the plot's to pan, a middle one the tool's.
TEST_F(TCursorToolTest, APressNearACursorsLineDragsIt) {
  Tool.Place(TCursorId::A, 100000);
  Tool.Place(TCursorId::B, 300000);
  EXPECT_FALSE(Tool.Press(Press(PlotLeft + 105), View()));
  EXPECT_FALSE(Tool.Move(Press(PlotLeft + 150), View()));
  EXPECT_TRUE(Tool.Press({PlotLeft + 250, TMouseButton::Middle, mhNone}, View()));
  ASSERT_TRUE(Tool.Press(Press(PlotLeft + 104), View()));
  ASSERT_TRUE(Tool.Move(Press(PlotLeft + 200), View()));
  EXPECT_DOUBLE_EQ(200000, *At(TCursorId::A));
  EXPECT_FALSE(Tool.Release(Press(PlotLeft + 200), View())) << "dragged, not clicked";
  EXPECT_DOUBLE_EQ(300000, *At(TCursorId::B));
  EXPECT_FALSE(Tool.Move(Press(PlotLeft + 400), View())) << "let go";
  // Both within reach: the active one (B, placed last here) comes first.
  Tool.Place(TCursorId::A, 301000);
  Tool.Place(TCursorId::B, 300000);
  ASSERT_TRUE(Tool.Press(Press(PlotLeft + 300), View()));
  Tool.Move(Press(PlotLeft + 500), View());
  EXPECT_DOUBLE_EQ(500000, *At(TCursorId::B));
  EXPECT_DOUBLE_EQ(301000, *At(TCursorId::A));
}

TEST_F(TCursorToolTest, KeysPlaceStepAndRemoveTheCursors) {
  EXPECT_FALSE(Tool.Perform(TCommand::StepOn, View())) << "none placed";
  EXPECT_FALSE(Tool.Perform(TCommand::RemoveCursors, View()));
  EXPECT_FALSE(Tool.Perform(TCommand::ZoomIn, View()));
  ASSERT_TRUE(Tool.Perform(TCommand::PlaceA, View()));
  EXPECT_DOUBLE_EQ(500000, *At(TCursorId::A)) << "the middle, the pointer being away";
  ASSERT_TRUE(Tool.Perform(TCommand::PlaceB, View(PlotLeft + 250)));
  EXPECT_DOUBLE_EQ(250000, *At(TCursorId::B));
  ASSERT_TRUE(Tool.Perform(TCommand::StepBack, View()));
  EXPECT_DOUBLE_EQ(249000, *At(TCursorId::B)) << "a column, over columns";
  ASSERT_TRUE(Tool.Perform(TCommand::RemoveCursors, View()));
  EXPECT_FALSE(Tool.Cursors().Any());
}

// Zoomed in to records, a cursor lands on the nearest and steps from one to the next.
TEST_F(TCursorToolTest, OverRecordsACursorSnapsAndStepsByRecord) {
  std::vector<TLogRecord> Drawn(3);
  Drawn[0].TimeUs = 99000;
  Drawn[1].TimeUs = 102600;
  Drawn[2].TimeUs = 110000;
  Records = &Drawn;
  ASSERT_TRUE(Click(Press(PlotLeft + 101), PlotLeft + 101));
  EXPECT_DOUBLE_EQ(102600, *At(TCursorId::A));
  ASSERT_TRUE(Tool.Perform(TCommand::StepOn, View()));
  EXPECT_DOUBLE_EQ(110000, *At(TCursorId::A));
  ASSERT_TRUE(Tool.Perform(TCommand::StepBack, View()));
  ASSERT_TRUE(Tool.Perform(TCommand::StepBack, View()));
  EXPECT_DOUBLE_EQ(99000, *At(TCursorId::A));
}

TEST(CursorPixels, ATimeFallsOnTheColumnItRoundsTo) {
  const TViewRange R = Range();
  EXPECT_EQ(PlotLeft, PixelColumn(R, PlotLeft, 0));
  EXPECT_EQ(PlotLeft + 1, PixelColumn(R, PlotLeft, 500));
  EXPECT_EQ(PlotLeft, PixelColumn(R, PlotLeft, 499));
  EXPECT_EQ(PlotLeft - 3, PixelColumn(R, PlotLeft, -3000));
}
}  // namespace
