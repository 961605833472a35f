#include "logread/Spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <type_traits>

namespace {

struct TFftFree {
  void operator()(void* Config) const { kiss_fftr_free(Config); }
};

// The Hann window's response to a sine Offset bins off its centre, 1 at 0.
double HannResponse(double Offset) {
  if (std::abs(Offset) < 1e-9) return 1;
  const double X = std::numbers::pi * Offset;
  return std::sin(X) / X / (1 - Offset * Offset);
}

// Where the peak lies between bin K and its larger neighbour: for a Hann window
// the ratio of the two bins gives the offset exactly for a pure sine.
void InterpolatePeak(const std::vector<double>& Volts, std::size_t K, TSpectrum& S) {
  const bool Right = K + 1 < Volts.size() && (K <= 1 || Volts[K + 1] >= Volts[K - 1]);
  const double Neighbour = Right ? Volts[K + 1] : Volts[K - 1];
  const double Ratio = Neighbour / Volts[K];
  const double Offset = (Right ? 1 : -1) * (2 * Ratio - 1) / (Ratio + 1);
  S.PeakHz = (static_cast<double>(K) + Offset) * S.BinHz;
  S.PeakVolts = Volts[K] / HannResponse(Offset);
}

}  // namespace

std::size_t SpectrumPoints(std::size_t Count) {
  std::size_t Best = 0;
  const std::size_t Limit = std::min(Count, MaxSpectrumPoints);
  for (std::size_t Two = 2; Two <= Limit; Two *= 2)
    for (std::size_t Three = Two; Three <= Limit; Three *= 3)
      for (std::size_t Five = Three; Five <= Limit; Five *= 5) Best = std::max(Best, Five);
  return Best;
}

TSpectrum AmplitudeSpectrum(const std::vector<double>& Samples, double SampleUs) {
  TSpectrum S;
  S.Points = SpectrumPoints(Samples.size());
  if (S.Points == 0) return S;
  const std::size_t N = S.Points;
  S.BinHz = 1e6 / (SampleUs * static_cast<double>(N));
  double Sum = 0;
  for (std::size_t I = 0; I < N; ++I) Sum += Samples[I];
  S.MeanVolts = Sum / static_cast<double>(N);
  std::vector<kiss_fft_scalar> In(N);
  double WindowSum = 0;
  for (std::size_t I = 0; I < N; ++I) {
    const double W = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(I) / static_cast<double>(N));
    WindowSum += W;
    In[I] = static_cast<kiss_fft_scalar>((Samples[I] - S.MeanVolts) * W);
  }
  const std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, TFftFree> Config(
      kiss_fftr_alloc(static_cast<int>(N), 0, nullptr, nullptr));
  if (!Config) throw std::bad_alloc();
  std::vector<kiss_fft_cpx> Out(N / 2 + 1);
  kiss_fftr(Config.get(), In.data(), Out.data());
  // A sine of amplitude A gives A * WindowSum / 2 in its bin.
  S.Volts.resize(Out.size());
  for (std::size_t K = 0; K < Out.size(); ++K) S.Volts[K] = 2 * std::hypot(Out[K].r, Out[K].i) / WindowSum;
  S.Volts[0] = std::abs(S.MeanVolts);
  if (S.Volts.size() > 2) {
    const auto Peak = std::max_element(S.Volts.begin() + 1, S.Volts.end());
    InterpolatePeak(S.Volts, static_cast<std::size_t>(Peak - S.Volts.begin()), S);
  }
  return S;
}

double Dbv(double Volts) { return 20 * std::log10(std::max(Volts, 1e-10)); }
