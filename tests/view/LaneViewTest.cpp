// What the lanes show: the extent over the log and a reference, the lanes' keys,
// each lane's scale by its mode, the lanes shown and the work kept of a look.
#include <gtest/gtest.h>

#include "view/LaneView.h"

namespace {
// Drives a lane view through synthetic envelopes and checks its time range, its lanes' scales and
// the state it hands out for keeping. Snapshot makes buckets that are all alike, and Shown loads
// them into a view 800 columns wide, so most expected numbers follow from 1600 µs over 800
// columns, 2 µs a column. Each test starts from a fresh view, but its steps build on one another:
// a zoom or a placed cursor decides what the later lines expect.
constexpr std::uint32_t Shift = 4;  // 16 µs buckets

// Records FirstUs .. LastUs, one a microsecond, A/D 0 from 0.25 to 0.75 V.
std::shared_ptr<const TEnvelopeSnapshot> Snapshot(std::uint32_t FirstUs, std::uint32_t LastUs) {
  auto S = std::make_shared<TEnvelopeSnapshot>();
  S->Shift = Shift;
  TEnvelopeBucket B;
  B.Records = 1u << Shift;
  B.VoltsMin[0] = 0.25f;
  B.VoltsMax[0] = 0.75f;
  B.VoltsMin[1] = B.VoltsMax[1] = 0.5f;
  B.QuadMin = B.QuadMax = 0;
  // Equal And and Or mean that the same bits are set in all of a bucket's records, so no logic
  // lane changes within it.
  B.BitsAnd = B.BitsOr = 4;
  // Buckets count from time 0, whatever FirstUs is: 1599 gives (1599 >> 4) + 1 = 100 buckets, 99
  // gives 7.
  S->Buckets.assign((LastUs >> Shift) + 1, B);
  S->Summary.Records = LastUs - FirstUs + 1;
  S->Summary.FirstUs = FirstUs;
  S->Summary.LastUs = LastUs;
  return S;
}

TLaneView Shown(std::uint32_t LastUs = 1599) {
  TLaneView View;
  View.Range().SetColumns(800);
  View.SetSnapshot(Snapshot(0, LastUs), false, 0);
  return View;
}

TEST(LaneView, TheExtentTakesInTheReferenceAndALiveBurstsDuration) {
  TLaneView View = Shown();
  EXPECT_EQ(0, View.Range().Begin());
  EXPECT_EQ(1600, View.Range().End());
  View.SetReference(Snapshot(0, 3199));
  EXPECT_TRUE(View.HasReference());
  EXPECT_EQ(3200, View.Range().End());
  View.SetReference(nullptr);
  EXPECT_FALSE(View.HasReference());
  EXPECT_EQ(1600, View.Range().End());
  // Only 100 µs are logged so far, yet the range ends at the 4 s passed as the duration.
  View.SetSnapshot(Snapshot(0, 99), true, 4000000);
  EXPECT_EQ(4000000, View.Range().End()) << "a live burst's whole duration";
}

TEST(LaneView, TheLanesKeysZoomAboutAColumnPanByAnEighthAndFit) {
  TLaneView View = Shown();
  EXPECT_FALSE(View.Perform(TCommand::PlaceA, 400)) << "the cursors'";
  ASSERT_TRUE(View.Perform(TCommand::ZoomIn, 200));
  // Column 200 stood at 400 µs; at 1 µs a column after zooming, the range must begin at 400 - 200
  // = 200.
  EXPECT_DOUBLE_EQ(200, View.Range().Begin()) << "the time under column 200 stays";
  EXPECT_DOUBLE_EQ(800, View.Range().Span());
  ASSERT_TRUE(View.Perform(TCommand::PanRight, 0));
  // An eighth of the 800 µs span is 100 µs, hence 200 to 300; PanLeft takes it back before the
  // zoom out.
  EXPECT_DOUBLE_EQ(300, View.Range().Begin());
  ASSERT_TRUE(View.Perform(TCommand::PanLeft, 0));
  ASSERT_TRUE(View.Perform(TCommand::ZoomOut, 200));
  EXPECT_DOUBLE_EQ(1600, View.Range().Span());
  ASSERT_TRUE(View.Perform(TCommand::ZoomIn, 0));
  ASSERT_TRUE(View.Perform(TCommand::Fit, 0));
  EXPECT_TRUE(View.Range().Fitted());
}

TEST(LaneView, EachLanesScaleFollowsItsModeAndTheWheelMakesItTheUsers) {
  TLaneView View = Shown();
  TLaneView::TScaleModes Modes = View.ScaleModes();
  EXPECT_EQ(TScaleMode::Visible, Modes[0]);
  Modes[1] = TScaleMode::Whole;
  View.SetScaleModes(Modes);
  const TDrawing Drawing = View.Content().Prepare(View.Range());
  const TLaneScales Whole = LaneScales(View.Content().Snapshot().Summary);
  const TLaneScales& Scales = View.ShowScales(Drawing, TDrawing());
  // The records reach exactly 0.25 and 0.75 V; the strict comparisons demand room beyond them on
  // both sides.
  EXPECT_LT(Scales[0].Min, 0.25);
  EXPECT_GT(Scales[0].Max, 0.75);
  EXPECT_DOUBLE_EQ(Whole[1].Min, Scales[1].Min);
  EXPECT_DOUBLE_EQ(Whole[1].Max, Scales[1].Max);
  // Zoomed to half about the value at the lane's middle row.
  const TLaneScale Before = Scales[0];
  // Row 50 of 101 has 50 rows on either side, so both ends move half-way towards the middle value.
  ASSERT_TRUE(View.ZoomLane(0, 0.5, 50, 101));
  EXPECT_EQ(TScaleMode::Manual, View.ScaleModes()[0]);
  const TLaneScale After = View.ShowScales(Drawing, TDrawing())[0];
  const double Middle = (Before.Min + Before.Max) / 2;
  EXPECT_DOUBLE_EQ(Middle - (Middle - Before.Min) / 2, After.Min);
  EXPECT_DOUBLE_EQ(Middle + (Before.Max - Middle) / 2, After.Max);
  EXPECT_FALSE(View.ZoomLane(static_cast<std::size_t>(TLane::D2), 0.5, 50, 101)) << "a logic lane";
  // ViewLaneCount is one past the last lane's index and must be refused, not used as an index.
  EXPECT_FALSE(View.ZoomLane(ViewLaneCount, 0.5, 50, 101));
  EXPECT_EQ(TScaleMode::Visible, View.ScaleModes()[static_cast<std::size_t>(TLane::D2)]);
}

TEST(LaneView, AtLeastOneLaneStaysShown) {
  TLaneView View = Shown();
  EXPECT_FALSE(View.SetShownLanes(AllLanes())) << "no change";
  // An empty choice is refused and, as the next line checks, leaves the lanes as they were.
  EXPECT_FALSE(View.SetShownLanes(TShownLanes()));
  EXPECT_EQ(AllLanes(), View.ShownLanes());
  EXPECT_TRUE(View.SetShownLanes(TShownLanes().set(3)));
  EXPECT_EQ(TShownLanes().set(3), View.ShownLanes());
}

// A marker goes to the active cursor, or the middle; a jump brings its time into
// view; the work kept of a look restores it, its range only when not fitted.
TEST(LaneView, MarkersCursorsAndRangeAreKeptAndRestored) {
  TLaneView View = Shown();
  EXPECT_EQ(0u, View.AddMarker("mid"));
  EXPECT_DOUBLE_EQ(800, View.Tool().Markers().All()[0].TimeUs);
  View.Range().ZoomToColumns(0, 80);  // 0 .. 160 µs
  View.JumpTo(1000);
  EXPECT_DOUBLE_EQ(1000, *View.Tool().Cursors().At(TCursorId::A));
  // The jump keeps the 160 µs span, so centring on 1000 begins it at 1000 - 80.
  EXPECT_DOUBLE_EQ(920, View.Range().Begin()) << "centred on it";
  View.Tool().Place(TCursorId::B, 1100);
  // A is placed after B to make it the active cursor, which the restored view must report too.
  View.Tool().Place(TCursorId::A, 1000);
  const TKeptWork Work = View.Work();
  ASSERT_TRUE(Work.RangeUs);
  TLaneView Again = Shown();
  Again.Restore(Work);
  EXPECT_EQ(Work, Again.Work());
  EXPECT_EQ(TCursorId::A, Again.Tool().Cursors().Active());
  Again.Restore({});
  EXPECT_TRUE(Again.Range().Fitted());
  EXPECT_FALSE(Again.Tool().Cursors().Any());
  EXPECT_FALSE(Again.Work().RangeUs);
  Again.StartOver();
  EXPECT_TRUE(Again.Tool().Markers().All().empty());
}
}  // namespace
