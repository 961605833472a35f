#include "app/PlotPicture.h"

#include <QPainter>
#include <algorithm>

namespace {
std::array<std::pair<double, double>, LaneCount> ScaleValues(const TLaneScales& Scales) {
  std::array<std::pair<double, double>, LaneCount> Values;
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) Values[Lane] = {Scales[Lane].Min, Scales[Lane].Max};
  return Values;
}

// The first column whose bucket differs; New.size() when none does.
std::size_t FirstChanged(const TPlotColumns& Old, const TPlotColumns& New) {
  if (Old.size() != New.size()) return 0;
  return static_cast<std::size_t>(std::mismatch(New.begin(), New.end(), Old.begin()).first - New.begin());
}
}  // namespace

void PaintPlot(QPainter& Painter, const TPlotLayout& Layout, const TPlotScene& Scene, const QRect& Area) {
  Painter.setClipRect(Area);
  Painter.fillRect(Area, Scene.Palette.window());
  DrawPlot(Painter, Layout, Scene, std::max(0, Area.left() - Layout.Plot.left()));
}

QRect TPlotPicture::Update(const TPlotLayout& Layout, const TPlotScene& Scene, QSize Size, qreal Ratio,
                           const QFont& Font) {
  TFrame Frame{Size,        Ratio,         Font, Scene.Palette, Layout, Scene.Range.Begin(), Scene.Range.Span(),
               ScaleValues(Scene.Scales)};
  const QRect Whole(QPoint(), Size);
  // Records are drawn antialiased, across column borders: always whole.
  const bool Same = FFrame == Frame && Scene.Columns && !Scene.Records;
  const std::size_t First = Same ? FirstChanged(FColumns, *Scene.Columns) : 0;
  if (Same && First == Scene.Columns->size()) return {};
  if (First == 0) {
    FImage = QImage(Size * Ratio, QImage::Format_ARGB32_Premultiplied);
    FImage.setDevicePixelRatio(Ratio);
  }
  const QRect Area =
      First == 0 ? Whole : QRect(QPoint(Layout.Plot.left() + static_cast<int>(First), 0), Whole.bottomRight());
  QPainter Painter(&FImage);
  Painter.setFont(Font);
  PaintPlot(Painter, Layout, Scene, Area);
  FFrame = std::move(Frame);
  if (Scene.Columns && !Scene.Records)
    FColumns = *Scene.Columns;
  else
    FColumns.clear();
  return Area;
}
