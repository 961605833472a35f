// Which lines and points draw a lane, in pixels and free of any painter: a value's
// pixel row, one vertical line per pixel column over columns of the envelope, and
// steps through records.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "view/PlotData.h"
#include "view/ViewRange.h"

// A lane's value to a pixel row. The extreme values keep off the lane's edges; a
// logic lane's levels stand well clear of them.
class TLaneRows {
 public:
  // Bottom: the lane's lowest pixel row; Height: its rows.
  TLaneRows(int Bottom, int Height, std::size_t Lane, const TLaneScale& Scale);
  double Row(double Value) const { return FBottom - (Value - FMin) * FPixelsPerUnit; }
  int IntRow(double Value) const { return static_cast<int>(std::lround(Row(Value))); }

 private:
  double FBottom;
  double FMin;
  double FPixelsPerUnit;
};

struct TColumnLine {
  int X, From, To;  // From < To
  bool operator==(const TColumnLine&) const = default;
};
// A horizontal line over the pixels X From to X To, from the left edge of the first
// to the right edge of the last.
struct TFlatLine {
  int From, To, Row;
  bool operator==(const TFlatLine&) const = default;
};
struct TSpanLines {
  std::vector<TColumnLine> Lines;
  std::vector<TFlatLine> Flats;
};

// One vertical line per column in [FirstColumn, Columns) at PlotLeft + Column,
// stretched to meet its neighbour so that a steep edge stays one stroke: a
// column's line depends on it and the one before, no more. Columns side by side
// whose lines would have no length, at one row, make one flat line. SpanAt(Column)
// gives the column's lowest and highest value, or none.
template <typename TSpanAt>
TSpanLines SpanLines(const TLaneRows& Rows, int PlotLeft, int FirstColumn, int Columns, TSpanAt SpanAt);

struct TStepPoint {
  double X, Y;
  bool operator==(const TStepPoint&) const = default;
};
using TStepLine = std::vector<TStepPoint>;

// One lane's records as steps, in polylines: a NaN value (none) breaks them, and so
// does time that steps back, which is drawn as a gap is. A record at the level of
// the one before adds nothing. ValueAt(I) is record I's value.
template <typename TValueAt>
std::vector<TStepLine> RecordSteps(const std::vector<TLogRecord>& Records, const TViewRange& Range, int PlotLeft,
                                   const TLaneRows& Rows, TValueAt ValueAt);

// Where each record with a value within Range is drawn as a point.
template <typename TValueAt>
std::vector<TStepPoint> RecordPoints(const std::vector<TLogRecord>& Records, const TViewRange& Range, int PlotLeft,
                                     const TLaneRows& Rows, TValueAt ValueAt);

// Whether a record's time falls within the visible range.
inline bool Visible(const TViewRange& Range, const TLogRecord& R) {
  return R.TimeUs >= Range.Begin() && R.TimeUs < Range.End();
}

// Templates, so that the callers' lambdas are inlined: they run once per pixel
// column or record of every frame.
namespace LaneGeometry {
// Columns side by side at one row, joined into one flat line.
class TFlatRuns {
 public:
  explicit TFlatRuns(std::vector<TFlatLine>& Out) : FOut(Out) {}
  void Add(int X, int Row) {
    if (FOpen && Row == FRow && X == FTo + 1) {
      FTo = X;
      return;
    }
    Close();
    FOpen = true;
    FFrom = FTo = X;
    FRow = Row;
  }
  void Close() {
    if (std::exchange(FOpen, false)) FOut.push_back({FFrom, FTo, FRow});
  }

 private:
  std::vector<TFlatLine>& FOut;
  bool FOpen = false;
  int FFrom = 0, FTo = 0, FRow = 0;
};
}  // namespace LaneGeometry

template <typename TSpanAt>
TSpanLines SpanLines(const TLaneRows& Rows, int PlotLeft, int FirstColumn, int Columns, TSpanAt SpanAt) {
  TSpanLines Out;
  LaneGeometry::TFlatRuns Flats(Out.Flats);
  bool HavePrevious = false;
  int PreviousTop = 0, PreviousBottom = 0;
  for (int Column = std::max(0, FirstColumn - 1); Column < Columns; ++Column) {
    const std::optional<std::pair<double, double>> Span = SpanAt(static_cast<std::size_t>(Column));
    if (!Span) {
      HavePrevious = false;
      continue;
    }
    const int Top = Rows.IntRow(Span->second);
    const int Bottom = Rows.IntRow(Span->first);
    const int X = PlotLeft + Column;
    const int From = HavePrevious ? std::min(Top, PreviousBottom) : Top;
    const int To = HavePrevious ? std::max(Bottom, PreviousTop) : Bottom;
    if (Column >= FirstColumn) {
      if (From < To)
        Out.Lines.push_back({X, From, To});
      else
        Flats.Add(X, From);
    }
    HavePrevious = true;
    PreviousTop = Top;
    PreviousBottom = Bottom;
  }
  Flats.Close();
  return Out;
}

template <typename TValueAt>
std::vector<TStepLine> RecordSteps(const std::vector<TLogRecord>& Records, const TViewRange& Range, int PlotLeft,
                                   const TLaneRows& Rows, TValueAt ValueAt) {
  const auto X = [&](double T) { return PlotLeft + Range.ColumnAt(T); };
  std::vector<TStepLine> Out;
  TStepLine Steps;
  const auto Flush = [&](double EndUs) {
    if (Steps.empty()) return;
    Steps.push_back({X(EndUs), Steps.back().Y});
    Out.push_back(std::move(Steps));
    Steps.clear();
  };
  for (std::size_t I = 0; I < Records.size(); ++I) {
    if (I > 0 && Records[I].TimeUs < Records[I - 1].TimeUs) Flush(Records[I - 1].TimeUs + 1.0);
    const double Value = ValueAt(I);
    if (std::isnan(Value)) {
      Flush(Records[I].TimeUs);
      continue;
    }
    const double Row = Rows.Row(Value);
    if (!Steps.empty() && Steps.back().Y == Row) continue;
    if (!Steps.empty()) Steps.push_back({X(Records[I].TimeUs), Steps.back().Y});
    Steps.push_back({X(Records[I].TimeUs), Row});
  }
  if (!Records.empty()) Flush(Records.back().TimeUs + 1.0);
  return Out;
}

template <typename TValueAt>
std::vector<TStepPoint> RecordPoints(const std::vector<TLogRecord>& Records, const TViewRange& Range, int PlotLeft,
                                     const TLaneRows& Rows, TValueAt ValueAt) {
  std::vector<TStepPoint> Out;
  for (std::size_t I = 0; I < Records.size(); ++I)
    if (!std::isnan(ValueAt(I)) && Visible(Range, Records[I]))
      Out.push_back({PlotLeft + Range.ColumnAt(Records[I].TimeUs), Rows.Row(ValueAt(I))});
  return Out;
}
