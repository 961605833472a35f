#include "app/LanePainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

TLogRecord Record(std::uint32_t TimeUs, double Volts) {
  TLogRecord R;
  R.TimeUs = TimeUs;
  R.Volts[0] = Volts;
  return R;
}

// The A/D 0 lane's blue, alone or blended into the ground; the grid and the frame are grey.
bool LaneColoured(QRgb Pixel) { return qBlue(Pixel) - qRed(Pixel) > 40; }

// Time that steps back is drawn as a gap is: the steps before it (low, 0 to 14 µs)
// and after it (high, 7 to 11 µs) are each drawn, but no line joins them.
TEST(LanePainter, TimeThatStepsBackIsNotJoined) {
  const QSize Size(TPlotLayout::Gutter + 400 + TPlotLayout::RightMargin, 200);
  const TPlotLayout Layout(Size, TShownLanes().set(static_cast<std::size_t>(TLane::ADC0)));
  TViewRange Range;
  Range.SetColumns(Layout.Columns());
  Range.SetExtent(0, 20);
  std::vector<TLogRecord> Records;
  for (std::uint32_t T = 0; T <= 14; ++T) Records.push_back(Record(T, 0));
  for (std::uint32_t T = 7; T <= 11; ++T) Records.push_back(Record(T, 1));
  QImage Image(Size, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  DrawPlot(Painter, Layout, {Range, TLaneScales{}, nullptr, &Records, QApplication::palette()});
  Painter.end();
  const QRect& Lane = Layout.Lanes[static_cast<std::size_t>(TLane::ADC0)];
  const auto Drawn = [&](double TimeUs, int Top, int Bottom) {
    const int X = Layout.Plot.left() + static_cast<int>(std::lround(Range.ColumnAt(TimeUs)));
    int Count = 0;
    for (int Y = Top; Y < Bottom; ++Y)
      for (int Dx = -1; Dx <= 1; ++Dx) Count += LaneColoured(Image.pixel(X + Dx, Y));
    return Count;
  };
  const int Quarter = Lane.height() / 4;
  EXPECT_GT(Drawn(9.5, Lane.top(), Lane.top() + Quarter), 0);             // the high steps
  EXPECT_GT(Drawn(12.5, Lane.bottom() - Quarter, Lane.bottom()), 0);      // the low ones
  EXPECT_EQ(Drawn(7, Lane.top() + Quarter, Lane.bottom() - Quarter), 0);  // nothing from one to the other
  EXPECT_EQ(Drawn(14.5, Lane.top(), Lane.bottom() - Quarter), 0);
}

}  // namespace
