#include <gtest/gtest.h>

#include "support/FittedRange.h"
#include "view/ViewRange.h"

namespace {
// A burst of 1,000,000 records seen across 1000 columns: 1000 µs a column when
// fitted.
TViewRange Fitted() { return FittedRange(1000, 1000000); }

TEST(ViewRange, FitShowsTheWholeExtentAndFollowsItWhileFitted) {
  TViewRange R = Fitted();
  EXPECT_EQ(R.Begin(), 0);
  EXPECT_EQ(R.End(), 1000000);
  EXPECT_EQ(R.MicrosPerColumn(), 1000);
  R.SetExtent(0, 2000000);
  EXPECT_EQ(R.End(), 2000000);
  R.ZoomAt(0.5, 0);
  R.SetExtent(0, 3000000);  // a zoomed view stays where the user put it
  EXPECT_EQ(R.Begin(), 0);
  EXPECT_EQ(R.End(), 1000000);
  EXPECT_FALSE(R.Fitted());
  R.Fit();
  EXPECT_EQ(R.End(), 3000000);
}

TEST(ViewRange, ZoomKeepsTheTimeUnderThePointer) {
  const struct {
    double Factor, Column;
    double Begin, End;
  } Cases[] = {
      {0.5, 500, 250000, 750000},      {0.1, 250, 225000, 325000}, {0.5, 0, 0, 500000},
      {0.5, 1000, 500000, 1000000},    {2, 500, 0, 1000000},  // never wider than the extent
      {1e-9, 400, 399996.8, 400004.8},                        // never narrower than a few records
  };
  for (const auto& C : Cases) {
    TViewRange R = Fitted();
    R.ZoomAt(C.Factor, C.Column);
    EXPECT_DOUBLE_EQ(R.Begin(), C.Begin) << C.Factor << " at " << C.Column;
    EXPECT_DOUBLE_EQ(R.End(), C.End) << C.Factor << " at " << C.Column;
  }
}

TEST(ViewRange, ADraggedRangeFillsTheWidth) {
  TViewRange R = Fitted();
  R.ZoomToColumns(600, 200);  // dragged right to left
  EXPECT_EQ(R.Begin(), 200000);
  EXPECT_EQ(R.End(), 600000);
  R.ZoomToColumns(10, 10);  // a click is not a zoom into nothing
  EXPECT_DOUBLE_EQ(R.Span(), TViewRange::MinSpan);
  EXPECT_DOUBLE_EQ(R.Begin(), 204000 - TViewRange::MinSpan / 2);
}

TEST(ViewRange, PanStopsAtTheEnds) {
  TViewRange R = Fitted();
  R.ZoomAt(0.25, 0);  // 0 .. 250000, 250 µs a column
  R.PanColumns(100);
  EXPECT_EQ(R.Begin(), 25000);
  R.PanColumns(-1000);
  EXPECT_EQ(R.Begin(), 0);
  R.PanColumns(1e9);
  EXPECT_EQ(R.End(), 1000000);
  EXPECT_EQ(R.Span(), 250000);
}

TEST(ViewRange, ColumnsAndTimesMapBothWays) {
  TViewRange R = Fitted();
  R.ZoomToColumns(100, 300);  // 100000 .. 300000, 200 µs a column
  EXPECT_EQ(R.TimeAt(0), 100000);
  EXPECT_EQ(R.TimeAt(999.5), 299900);
  EXPECT_EQ(R.ColumnAt(150000), 250);
  EXPECT_EQ(R.ColumnAt(R.TimeAt(123.25)), 123.25);
}

TEST(ViewRange, AShortBurstStillHasAWidth) {
  TViewRange R;
  R.SetColumns(640);
  R.SetExtent(0, 1);  // a single record
  EXPECT_EQ(R.Begin(), 0);
  EXPECT_DOUBLE_EQ(R.Span(), TViewRange::MinSpan);
}

// A record at T is met when [T, T + 1) reaches into the range, never before the
// trigger's.
TEST(ViewRange, TheRecordsMetAreThoseWhoseMicrosecondReachesIn) {
  const struct {
    double Begin, End;
    std::uint32_t First, Last;
  } Cases[] = {
      {100, 200, 100, 199},       // whole microseconds: the end is not met
      {100.5, 199.25, 100, 199},  // partly met at either end
      {-50, 8, 0, 7},             // before the trigger
      {3, 11, 3, 10},
  };
  for (const auto& C : Cases) {
    TViewRange R;
    R.SetColumns(100);
    R.SetExtent(-1000, 1000);
    R.ShowRange(C.Begin, C.End);
    ASSERT_DOUBLE_EQ(C.Begin, R.Begin());
    const TTimeRange Met = RecordsMet(R);
    EXPECT_EQ(C.First, Met.FirstUs) << C.Begin;
    EXPECT_EQ(C.Last, Met.LastUs) << C.End;
  }
}
}  // namespace
