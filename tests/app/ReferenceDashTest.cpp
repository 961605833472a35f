// A reference burst is drawn dashed as well as muted, so that it tells from the
// burst where the two overlap: columns and records alike; the burst stays whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numeric>
#include <vector>

#include "app/LanePainter.h"

namespace {

constexpr std::size_t ADC0 = static_cast<std::size_t>(TLane::ADC0);
constexpr int Columns = 400;

// Anything but the lane's ground along the row at Volts, over the middle of the lane.
std::vector<bool> InkAlong(const QImage& Image, const TPlotLayout& Layout, double Volts) {
  const QRect& Lane = Layout.Lanes[ADC0];
  const QRgb Ground = Image.pixel(Lane.left() + 1, Lane.top() + 1);
  // Volts 0 to 1 run over the lane's height, less the inset of two pixels each side.
  const int Y = static_cast<int>(std::lround(Lane.bottom() - 2 - Volts * (Lane.height() - 5)));
  std::vector<bool> Ink;
  for (int X = Layout.Plot.left() + 40; X < Layout.Plot.left() + Columns - 40; ++X) {
    bool Any = false;
    for (int Dy = -1; Dy <= 1; ++Dy) Any |= Image.pixel(X, Y + Dy) != Ground;
    Ink.push_back(Any);
  }
  return Ink;
}

// The runs of ink and of none along a row, as lengths.
std::vector<int> Runs(const std::vector<bool>& Ink) {
  std::vector<int> Lengths;
  for (std::size_t I = 0; I < Ink.size(); ++I)
    if (I == 0 || Ink[I] != Ink[I - 1])
      Lengths.push_back(1);
    else
      ++Lengths.back();
  return Lengths;
}

// A flat burst at 0.75 V over a flat reference at 0.25 V, drawn as columns or as
// records; the time grid stays clear of both rows.
class TReferenceDashTest : public testing::TestWithParam<bool> {
 protected:
  QImage Paint() {
    const bool AsRecords = GetParam();
    TViewRange Range;
    Range.SetColumns(Layout.Columns());
    Range.SetExtent(0, AsRecords ? 40 : 400000);
    const auto Bucket = [](float Volts) {
      TEnvelopeBucket B;
      B.Records = 1;
      B.VoltsMin[0] = B.VoltsMax[0] = Volts;
      B.VoltsMin[1] = B.VoltsMax[1] = 0;
      return B;
    };
    const TPlotColumns Burst(Columns, Bucket(0.75f)), Reference(Columns, Bucket(0.25f));
    std::vector<TLogRecord> BurstRecords(41), ReferenceRecords(41);
    for (std::uint32_t T = 0; T <= 40; ++T) {
      BurstRecords[T].TimeUs = ReferenceRecords[T].TimeUs = T;
      BurstRecords[T].Volts[0] = 0.75;
      ReferenceRecords[T].Volts[0] = 0.25;
    }
    TPlotScene Scene{Range, TLaneScales{}, AsRecords ? nullptr : &Burst, AsRecords ? &BurstRecords : nullptr,
                     QApplication::palette()};
    Scene.ReferenceColumns = AsRecords ? nullptr : &Reference;
    Scene.ReferenceRecords = AsRecords ? &ReferenceRecords : nullptr;
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    DrawPlot(Painter, Layout, Scene);
    return Image;
  }

  const QSize Size{TPlotLayout::Gutter + Columns + TPlotLayout::RightMargin, 200};
  const TPlotLayout Layout{Size, TShownLanes().set(ADC0)};
};

TEST_P(TReferenceDashTest, TheReferenceIsDashedAndTheBurstWhole) {
  const QImage Image = Paint();
  const std::vector<bool> Burst = InkAlong(Image, Layout, 0.75);
  EXPECT_EQ(std::count(Burst.begin(), Burst.end(), false), 0);
  const std::vector<bool> Ink = InkAlong(Image, Layout, 0.25);
  const std::vector<int> Reference = Runs(Ink);
  // Dashes of 6 pixels with gaps of 3, along the whole row (the ends cut anywhere).
  ASSERT_GE(Reference.size(), 50u);
  for (std::size_t I = 1; I + 1 < Reference.size(); ++I) {
    const bool Dash = Ink[static_cast<std::size_t>(std::accumulate(Reference.begin(), Reference.begin() + I, 0))];
    EXPECT_NEAR(Reference[I], Dash ? 6 : 3, 1) << I;
  }
}

INSTANTIATE_TEST_SUITE_P(ColumnsAndRecords, TReferenceDashTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Records" : "Columns"; });

}  // namespace
