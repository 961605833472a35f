/*
 * Holds a frequency window over a shared spectrum and turns its bins into what a plot needs: a
 * level range, ticks, column maxima and texts. SetSpectrum resets the window and ZoomAt then
 * narrows or widens it. The dBV switch is read afresh by Levels, Level and LevelText, so changing
 * it needs no recalculation, and RoundSteps supplies the ticks.
 */
#include "view/SpectrumView.h"

#include <algorithm>
#include <cmath>

#include "view/EngineeringText.h"
#include "view/RoundSteps.h"

namespace {
constexpr double PeakSpans = 10;  // the first view reaches this many times the peak's frequency
constexpr double DbvRange = 120;  // shown below the peak
constexpr double LeastBins = 8;   // in view however far zoomed in
}  // namespace

// Spectrum must not be null, as its peak is read at once. ShowAll has to run first: it sets the
// full range that the peak then cuts down.
void TSpectrumView::SetSpectrum(std::shared_ptr<const TSpectrum> Spectrum) {
  FSpectrum = std::move(Spectrum);
  ShowAll();
  if (FSpectrum->PeakHz > 0) FToHz = std::min(FToHz, PeakSpans * FSpectrum->PeakHz);
}

void TSpectrumView::ShowAll() {
  FFromHz = 0;
  FToHz = Drawable() ? (FSpectrum->Volts.size() - 1) * FSpectrum->BinHz : 1;
}

void TSpectrumView::ZoomAt(double Factor, double AtHz) {
  const double Span = std::max((FToHz - FFromHz) * Factor, FSpectrum ? LeastBins * FSpectrum->BinHz : 1.0);
  // Keeps AtHz at the same fraction of the view: 0 to 100 Hz halved about 50 gives 25 to 75.
  // Stopping at 0 shifts AtHz instead. FToHz must still hold the old end here.
  FFromHz = std::max(0.0, AtHz - (AtHz - FFromHz) * Span / (FToHz - FFromHz));
  FToHz = FFromHz + Span;
}

TSpectrumView::TLevels TSpectrumView::Levels() const {
  if (!Drawable()) return {0, 1};
  const std::vector<double>& V = FSpectrum->Volts;
  // Bin 0 is skipped, so the mean does not set the scale; Drawable has made sure that another bin
  // exists.
  const double Most = Level(*std::max_element(V.begin() + 1, V.end()));
  return FDbv ? TLevels{Most + 5 - DbvRange, Most + 5} : TLevels{0, Most * 1.05};
}

double TSpectrumView::Level(double Volts) const { return FDbv ? ::Dbv(Volts) : Volts; }

std::vector<double> TSpectrumView::LevelTicks(int Height, int Spacing) const {
  const TLevels L = Levels();
  // Converts pixels to levels: 120 dB over 400 pixels with a Spacing of 40 asks for at least 12,
  // which becomes steps of 20.
  return RoundTicks(L.Bottom, L.Top, (L.Top - L.Bottom) * Spacing / std::max(1, Height));
}

std::string TSpectrumView::LevelText(double Level) const { return EngineeringText(Level, FDbv ? "dBV" : "V"); }

double TSpectrumView::MostBetween(double FromHz, double ToHz) const {
  const std::vector<double>& V = FSpectrum->Volts;
  const double Last = double(V.size() - 1);
  // Clamped while still a double, since converting a negative one to an unsigned type is
  // undefined. With bins 10 Hz apart, 12 to 18 Hz takes in bins 1 and 2.
  const auto First = static_cast<std::size_t>(std::clamp(std::floor(FromHz / FSpectrum->BinHz), 0.0, Last));
  const auto End = static_cast<std::size_t>(std::clamp(std::ceil(ToHz / FSpectrum->BinHz), double(First), Last));
  double Most = 0;
  for (std::size_t K = std::max<std::size_t>(First, 1); K <= End; ++K) Most = std::max(Most, V[K]);
  return Most;
}

std::string TSpectrumView::HoverText(double Hz) const {
  const auto K =
      static_cast<std::size_t>(std::clamp(std::lround(Hz / FSpectrum->BinHz), 0L, long(FSpectrum->Volts.size() - 1)));
  return FrequencyText(K * FSpectrum->BinHz) + "   " + EngineeringText(FSpectrum->Volts[K], "V") + "   " +
         EngineeringText(::Dbv(FSpectrum->Volts[K]), "dBV");
}

std::string SpectrumPeakText(const TSpectrum& Spectrum) {
  if (Spectrum.Points == 0) return "Too few samples for a spectrum.";
  return std::to_string(Spectrum.Points) + " points, Hann window.   Peak: " + FrequencyText(Spectrum.PeakHz) + ", " +
         EngineeringText(Spectrum.PeakVolts, "V") + " (" + EngineeringText(::Dbv(Spectrum.PeakVolts), "dBV") + ")";
}

std::string FrequencyText(double Hz) { return EngineeringText(Hz, "Hz"); }
