// Which lines and points draw a lane: rows of values, the columns' lines joined
// into strokes and flat runs, the records' steps and points.
#include <gtest/gtest.h>

#include <limits>

#include "support/FittedRange.h"
#include "view/LaneGeometry.h"

namespace {
constexpr std::size_t AnalogLane = 0;                                   // A/D 0
constexpr std::size_t LogicLane = static_cast<std::size_t>(TLane::D0);  // a logic lane
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// 101 rows, 0 at the bottom: an analog lane's values 0 to 1 reach rows 2 to 98.
const TLaneRows Rows(100, 101, AnalogLane, {0, 1});

TEST(LaneGeometry, ValuesKeepOffTheLanesEdgesAndLogicLevelsWellClear) {
  EXPECT_DOUBLE_EQ(98, Rows.Row(0));
  EXPECT_DOUBLE_EQ(2, Rows.Row(1));
  EXPECT_EQ(50, Rows.IntRow(0.5));
  const TLaneRows Logic(100, 101, LogicLane, {0, 1});
  EXPECT_DOUBLE_EQ(80, Logic.Row(0));
  EXPECT_DOUBLE_EQ(20, Logic.Row(1));
}

using TSpan = std::optional<std::pair<double, double>>;

TSpanLines Lines(const std::vector<TSpan>& Spans, int FirstColumn = 0) {
  return SpanLines(Rows, 10, FirstColumn, static_cast<int>(Spans.size()),
                   [&](std::size_t Column) { return Spans[Column]; });
}

// A step from 0 to 1 between two columns is one stroke; the columns before and
// after it at one level are flat runs; a column with nothing breaks both.
TEST(LaneGeometry, ColumnsJoinTheirNeighboursAndFlatStretchesRunTogether) {
  const std::vector<TSpan> Spans = {TSpan({0, 0}), TSpan({0, 0}), TSpan({1, 1}),  TSpan({1, 1}),
                                    TSpan(),       TSpan({1, 1}), TSpan({0.5, 1})};
  const TSpanLines L = Lines(Spans);
  EXPECT_EQ((std::vector<TColumnLine>{{12, 2, 98}, {16, 2, 50}}), L.Lines);
  EXPECT_EQ((std::vector<TFlatLine>{{10, 11, 98}, {13, 13, 2}, {15, 15, 2}}), L.Flats);
  // From column 2 on, a paint of part of the lanes: the edge still meets column 1.
  const TSpanLines Part = Lines(Spans, 2);
  EXPECT_EQ((std::vector<TColumnLine>{{12, 2, 98}, {16, 2, 50}}), Part.Lines);
  EXPECT_EQ((std::vector<TFlatLine>{{13, 13, 2}, {15, 15, 2}}), Part.Flats);
}

std::vector<TLogRecord> RecordsAt(const std::vector<std::uint32_t>& Times) {
  std::vector<TLogRecord> Out(Times.size());
  for (std::size_t I = 0; I < Times.size(); ++I) Out[I].TimeUs = Times[I];
  return Out;
}

// Ten columns a microsecond from column 0 at 0 µs.
TViewRange TenAMicrosecond() { return FittedRange(100, 10); }

TEST(LaneGeometry, RecordsStepAndBreakWhereTimeStepsBackOrAValueIsMissing) {
  const TViewRange Range = TenAMicrosecond();
  const std::vector<TLogRecord> Records = RecordsAt({0, 1, 2, 3, 4, 2, 3});
  const std::vector<double> Values = {0, 0, 1, None, 1, 0, 0};
  const auto Steps = RecordSteps(Records, Range, 0, Rows, [&](std::size_t I) { return Values[I]; });
  ASSERT_EQ(3u, Steps.size());
  // 0 at 0 and 1 µs (one level, one point), up to 1 at 2 µs, to the next record.
  const TStepLine First = {{0, 98}, {20, 98}, {20, 2}, {30, 2}};
  const TStepLine Second = {{40, 2}, {50, 2}};   // alone, to its microsecond's end
  const TStepLine Third = {{20, 98}, {40, 98}};  // after the step back
  EXPECT_EQ(First, Steps[0]);
  EXPECT_EQ(Second, Steps[1]);
  EXPECT_EQ(Third, Steps[2]);
  EXPECT_TRUE(RecordSteps({}, Range, 0, Rows, [](std::size_t) { return 0.0; }).empty());
}

TEST(LaneGeometry, PointsOnlyForRecordsInViewWithAValue) {
  TViewRange Range;
  Range.SetColumns(100);
  Range.SetExtent(0, 100);
  Range.ZoomToColumns(20, 60);  // 20 to 60 µs
  const std::vector<TLogRecord> Records = RecordsAt({10, 20, 30, 50, 60});
  const std::vector<double> Values = {1, 1, None, 0, 0};
  const auto Points = RecordPoints(Records, Range, 5, Rows, [&](std::size_t I) { return Values[I]; });
  ASSERT_EQ(2u, Points.size());
  EXPECT_DOUBLE_EQ(5, Points[0].X);
  EXPECT_DOUBLE_EQ(2, Points[0].Y);
  EXPECT_DOUBLE_EQ(5 + 75, Points[1].X);
  EXPECT_DOUBLE_EQ(98, Points[1].Y);
}
}  // namespace
