#include "logread/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

TEST(Spectrum, PointsTheFftTakesFast) {
  const struct {
    std::size_t Count, Points;
  } Cases[] = {{0, 0},
               {1, 0},
               {2, 2},
               {7, 6},
               {1000, 1000},
               {1001, 1000},
               {65537, 65536},
               {5000000, MaxSpectrumPoints},
               {MaxSpectrumPoints - 1, 4147200}};
  for (const auto& C : Cases) EXPECT_EQ(C.Points, SpectrumPoints(C.Count)) << C.Count;
}

// A sine on an offset, on a bin and between bins, at 1 µs per sample: the peak in
// the bin nearest its frequency, the frequency within a tenth of a bin, the
// amplitude within 0.1 dB.
TEST(Spectrum, ASinesPeakAndAmplitude) {
  const struct {
    std::size_t Count;
    double Bins;  // the sine's frequency in bins
    double Volts;
  } Cases[] = {{65536, 1000, 0.3}, {65536, 1000.5, 0.3}, {60000, 2345.3, 0.01}, {1000000, 77.75, 0.45}};
  for (const auto& C : Cases) {
    const std::size_t N = SpectrumPoints(C.Count);
    const double Hz = C.Bins * 1e6 / static_cast<double>(N);
    std::vector<double> Samples(C.Count);
    for (std::size_t I = 0; I < C.Count; ++I)
      Samples[I] = 0.5 + C.Volts * std::sin(2 * std::numbers::pi * Hz * static_cast<double>(I) / 1e6 + 0.4);
    const TSpectrum S = AmplitudeSpectrum(Samples, 1);
    SCOPED_TRACE(testing::Message() << C.Bins << " bins");
    ASSERT_EQ(N, S.Points);
    ASSERT_EQ(N / 2 + 1, S.Volts.size());
    EXPECT_DOUBLE_EQ(1e6 / static_cast<double>(N), S.BinHz);
    EXPECT_NEAR(0.5, S.MeanVolts, 1e-3);
    const auto Peak = std::max_element(S.Volts.begin() + 1, S.Volts.end()) - S.Volts.begin();
    EXPECT_NEAR(C.Bins, static_cast<double>(Peak), 0.5);
    EXPECT_NEAR(Hz, S.PeakHz, S.BinHz / 10);
    EXPECT_NEAR(Dbv(C.Volts), Dbv(S.PeakVolts), 0.1);
  }
}

}  // namespace
