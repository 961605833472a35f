// The spectrum's axes: every label whole, more than two on each axis.
#ifdef VANTREL_HAVE_SPECTRUM
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "app/SpectrumWindow.h"

namespace {
// A peak of 0.3111 V (-10.149 dBV) over a floor of 1 µV: in dBV the scale
// reaches down to -125.149.
std::shared_ptr<const TSpectrum> Peaked() {
  auto S = std::make_shared<TSpectrum>();
  S->Points = 1024;
  S->BinHz = 97.65625;
  S->Volts.assign(513, 1e-6);
  S->Volts[50] = std::pow(10.0, -10.149 / 20);
  S->PeakHz = 50 * S->BinHz;
  S->PeakVolts = S->Volts[50];
  return S;
}

bool Ink(const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 128; }

// Runs of at least one line with ink, apart by at least Gap lines without.
template <typename TInkAt>
int Runs(int From, int To, int Gap, TInkAt InkAt) {
  int Count = 0, Blank = Gap;
  for (int At = From; At < To; ++At) {
    if (!InkAt(At)) {
      ++Blank;
      continue;
    }
    if (Blank >= Gap) ++Count;
    Blank = 0;
  }
  return Count;
}

class TSpectrumPlotTest : public testing::TestWithParam<bool> {};

TEST_P(TSpectrumPlotTest, EveryLabelWholeAndMoreThanTwoOnEachAxis) {
  TSpectrumPlot Plot;
  QFont Large = Plot.font();
  Large.setPixelSize(15);  // wider texts than the default font's
  Plot.setFont(Large);
  Plot.resize(640, 400);
  Plot.SetSpectrum(Peaked());
  Plot.SetDbv(GetParam());
  const QImage I = Plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int Middle = I.height() / 2;
  // The plotting area's white, where a grid line does not cross the row.
  const auto FirstWhite = [&](int Y) {
    int X = 0;
    while (X < I.width() && I.pixel(X, Y) != qRgb(255, 255, 255)) ++X;
    return X;
  };
  const int Left = std::min({FirstWhite(Middle - 7), FirstWhite(Middle), FirstWhite(Middle + 7)});
  ASSERT_LT(Left, I.width() / 2);
  // Nothing reaches the window's left edge: a text cut there would.
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < 2; ++X) ASSERT_FALSE(Ink(I, X, Y)) << "cut at " << X << "," << Y;
  const int Labels = Runs(0, I.height(), 4, [&](int Y) {
    for (int X = 0; X < Left - 8; ++X)
      if (Ink(I, X, Y)) return true;
    return false;
  });
  EXPECT_GT(Labels, 2);
  // The frequency axis' labels in the last 20 rows, below the area.
  const int Frequencies = Runs(0, I.width(), 10, [&](int X) {
    for (int Y = I.height() - 20; Y < I.height(); ++Y)
      if (Ink(I, X, Y)) return true;
    return false;
  });
  EXPECT_GT(Frequencies, 2);
}

INSTANTIATE_TEST_SUITE_P(VoltsAndDbv, TSpectrumPlotTest, testing::Bool());
}  // namespace
#endif
