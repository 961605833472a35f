// Draws the lanes of the burst view with QPainter: names on the left, one time
// axis at the bottom, the trigger marked. Columns cost one line per pixel
// column and lane whatever the burst's length; records are drawn as steps with
// points.
#pragma once

#include <QPalette>
#include <QRect>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "view/LaneScaling.h"
#include "view/PlotData.h"
#include "view/ViewRange.h"

class QPainter;

struct TPlotLayout {
  static constexpr int Gutter = 76;  // lane names and scales
  static constexpr int AxisHeight = 24;
  static constexpr int RightMargin = 8;

  explicit TPlotLayout(QSize Size, TShownLanes Shown = AllLanes());
  int Columns() const { return Plot.width(); }
  bool operator==(const TPlotLayout&) const = default;

  QRect Plot;                              // the pixel columns of the time axis, all lanes high
  std::array<QRect, ViewLaneCount> Lanes;  // a hidden lane's is empty
};

struct TPlotScene {
  const TViewRange& Range;
  TLaneScales Scales;
  // Records when zoomed in far enough, else one column per pixel column;
  // neither when there is nothing to show yet.
  const TPlotColumns* Columns = nullptr;
  const std::vector<TLogRecord>* Records = nullptr;
  // The lanes, texts and grid follow it, so that a dark theme stays readable.
  QPalette Palette = QPalette();
  // The units the lanes' scales are labelled in.
  TLaneScaling Scaling = {};
  // A reference burst on the same time axis, drawn under the burst in muted
  // colours in the same way: records or columns, or neither.
  const TPlotColumns* ReferenceColumns = nullptr;
  const std::vector<TLogRecord>* ReferenceRecords = nullptr;
  // The velocity lane: one span a column with Columns, one velocity a record
  // (NaN: none) with Records.
  const TVelocityColumns* Velocity = nullptr;
  const std::vector<double>* RecordVelocity = nullptr;
  // The time axis counts from here (cursor A) when set, else from the trigger.
  std::optional<double> TimeOriginUs = std::nullopt;
};

// Painting again only the pixel columns [FirstColumn, EndColumn) leaves them as
// a whole paint would, when the painter is clipped to them and their ground
// already filled.
void DrawPlot(QPainter& Painter, const TPlotLayout& Layout, const TPlotScene& Scene, int FirstColumn = 0,
              int EndColumn = std::numeric_limits<int>::max());
