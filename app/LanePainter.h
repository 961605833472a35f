// Draws the lanes of the burst view with QPainter: names on the left, one time
// axis at the bottom, the trigger marked. Columns cost one line per pixel
// column and lane whatever the burst's length; records are drawn as steps with
// points.
#pragma once

#include <QPalette>
#include <QRect>
#include <array>
#include <vector>

#include "app/PlotData.h"
#include "app/ViewRange.h"

class QPainter;

struct TPlotLayout {
  static constexpr int Gutter = 76;  // lane names and scales
  static constexpr int AxisHeight = 24;
  static constexpr int RightMargin = 8;

  explicit TPlotLayout(QSize Size);
  int Columns() const { return Plot.width(); }

  QRect Plot;  // the pixel columns of the time axis, all lanes high
  std::array<QRect, LaneCount> Lanes;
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
};

void DrawPlot(QPainter& Painter, const TPlotLayout& Layout, const TPlotScene& Scene);
