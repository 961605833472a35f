// What the spectrum window shows of a spectrum: the frequencies in view, the levels,
// the widest bin of a pixel column and the texts; and the spectrum of a log's lane.
#ifdef VANTREL_HAVE_SPECTRUM
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "format/CsvFormat.h"
#include "support/TempDir.h"
#include "view/LaneSpectrum.h"
#include "view/SpectrumView.h"

namespace {
constexpr double BinHz = 100;

// 0.5 V at 1 kHz (bin 10) over a floor of 1 µV, bin 0 (the mean) the largest.
std::shared_ptr<const TSpectrum> Peaked(double PeakHz = 1000) {
  auto S = std::make_shared<TSpectrum>();
  S->Points = 1000;
  S->BinHz = BinHz;
  S->Volts.assign(501, 1e-6);
  S->Volts[0] = 2;
  S->Volts[10] = 0.5;
  S->PeakHz = PeakHz;
  S->PeakVolts = 0.5;
  return S;
}

TEST(SpectrumView, FirstShowsThePeakAndItsHarmonicsThenAllOfIt) {
  TSpectrumView View;
  EXPECT_FALSE(View.Drawable());
  View.SetSpectrum(Peaked());
  ASSERT_TRUE(View.Drawable());
  EXPECT_EQ(0, View.FromHz());
  EXPECT_DOUBLE_EQ(10000, View.ToHz());
  View.ShowAll();
  EXPECT_DOUBLE_EQ(50000, View.ToHz());
  View.SetSpectrum(Peaked(0));  // no peak: all of it
  EXPECT_DOUBLE_EQ(50000, View.ToHz());
}

TEST(SpectrumView, ZoomKeepsTheFrequencyAtThePointerAndEightBinsAtLeast) {
  TSpectrumView View;
  View.SetSpectrum(Peaked());
  View.ZoomAt(0.5, 2000);
  EXPECT_DOUBLE_EQ(1000, View.FromHz());
  EXPECT_DOUBLE_EQ(6000, View.ToHz());
  View.ZoomAt(1e-6, 3000);
  EXPECT_DOUBLE_EQ(8 * BinHz, View.ToHz() - View.FromHz());
  EXPECT_NEAR(3000, View.FromHz() + (3000 - 1000) / 5000.0 * 800, 1e-9) << "the same share of the span left of it";
  View.ZoomAt(100, 0);  // out, about the left edge: never below 0 Hz
  EXPECT_GE(View.FromHz(), 0);
}

TEST(SpectrumView, LevelsInVoltsOrDbvFromTheLargestBinPastTheMean) {
  TSpectrumView View;
  View.SetSpectrum(Peaked());
  EXPECT_DOUBLE_EQ(0, View.Levels().Bottom);
  EXPECT_DOUBLE_EQ(0.525, View.Levels().Top);
  EXPECT_EQ("500 mV", View.LevelText(0.5));
  View.SetDbv(true);
  const double Peak = Dbv(0.5);
  EXPECT_DOUBLE_EQ(Peak + 5, View.Levels().Top);
  EXPECT_DOUBLE_EQ(Peak + 5 - 120, View.Levels().Bottom);
  EXPECT_EQ("-20 dBV", View.LevelText(-20));
  // 125 dBV over 250 pixels, 40 apart at least: every 20 dBV.
  const std::vector<double> Ticks = View.LevelTicks(250, 40);
  ASSERT_GE(Ticks.size(), 2u);
  EXPECT_DOUBLE_EQ(20, Ticks[1] - Ticks[0]);
}

TEST(SpectrumView, AColumnShowsItsLargestBinButNeverTheMean) {
  TSpectrumView View;
  View.SetSpectrum(Peaked());
  const struct {
    double FromHz, ToHz, Most;
  } Cases[] = {
      {0, 50, 1e-6},        // bins 0 and 1: the mean left out
      {950, 960, 0.5},      // within one bin's reach of the peak
      {10, 2000, 0.5},      // a wide column holds the narrow peak
      {1200, 1300, 1e-6},   // past it
      {49000, 99000, 1e-6}  // beyond the last bin
  };
  for (const auto& C : Cases) EXPECT_DOUBLE_EQ(C.Most, View.MostBetween(C.FromHz, C.ToHz)) << C.FromHz;
}

TEST(SpectrumView, TextsOfTheBinUnderThePointerAndOfThePeak) {
  TSpectrumView View;
  View.SetSpectrum(Peaked());
  EXPECT_EQ("1 kHz   500 mV   -6.0206 dBV", View.HoverText(1040));
  EXPECT_EQ("50 kHz   1 \u00B5V   -120 dBV", View.HoverText(1e9));
  EXPECT_EQ("1000 points, Hann window.   Peak: 1 kHz, 500 mV (-6.0206 dBV)", SpectrumPeakText(*Peaked()));
  EXPECT_EQ("Too few samples for a spectrum.", SpectrumPeakText(TSpectrum()));
}

// A/D 1 holds a sine of 10 kHz, A/D 0 one of 2.5 kHz, one record a microsecond.
TEST(LaneSpectrum, TheChosenLaneOverTheRangeAtItsRecordsSpacing) {
  TTempDir Dir;
  const std::string Path = (Dir.Path() / "sine.csv").string();
  std::string Log = CsvHeader;
  for (int T = 0; T < 4096; ++T)
    Log += std::to_string(T) + "," + FormatGeneral(0.5 + 0.1 * std::sin(2 * std::numbers::pi * T / 400)) + "," +
           FormatGeneral(0.5 + 0.25 * std::sin(2 * std::numbers::pi * T / 100)) + ",0,0,0,0,0\r\n";
  WriteFile(Path, Log);
  const TSpectrum Sine = LaneSpectrum(Path, {0, 4095}, 1);
  EXPECT_EQ(SpectrumPoints(4096), Sine.Points);
  EXPECT_NEAR(10000, Sine.PeakHz, 50);
  EXPECT_NEAR(0.25, Sine.PeakVolts, 0.01);
  const TSpectrum Other = LaneSpectrum(Path, {0, 4095}, 0);
  EXPECT_NEAR(2500, Other.PeakHz, 50);
  EXPECT_NEAR(0.1, Other.PeakVolts, 0.01);
  EXPECT_EQ(SpectrumPoints(1001), LaneSpectrum(Path, {1000, 2000}, 1).Points);
}
}  // namespace
#endif
