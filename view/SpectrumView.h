// What the spectrum window shows of a spectrum, free of widgets: the stretch of
// frequencies in view (the wheel zooms it about a frequency, Home shows it all),
// the amplitude's levels in volts or dBV with their round ticks, and the texts of
// the peak and of the bin under the pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "logread/Spectrum.h"

class TSpectrumView {
 public:
  struct TLevels {
    double Bottom, Top;  // volts or dBV as shown
  };

  // Shows it all, or where it has a peak that and its first harmonics rather
  // than a line at the left edge.
  void SetSpectrum(std::shared_ptr<const TSpectrum> Spectrum);
  // At least two bins: something to draw.
  bool Drawable() const { return FSpectrum && FSpectrum->Volts.size() > 1; }
  void SetDbv(bool Dbv) { FDbv = Dbv; }
  bool Dbv() const { return FDbv; }
  void ShowAll();
  // Factor < 1 zooms in; the frequency AtHz stays where it is, and no fewer than
  // eight bins stay in view.
  void ZoomAt(double Factor, double AtHz);
  double FromHz() const { return FFromHz; }
  double ToHz() const { return FToHz; }

  TLevels Levels() const;
  // Volts as shown: volts or dBV.
  double Level(double Volts) const;
  // The round levels to label, at least Spacing of Height pixels apart.
  std::vector<double> LevelTicks(int Height, int Spacing) const;
  // "-40 dBV", "200 mV".
  std::string LevelText(double Level) const;
  // The largest amplitude of the bins that [FromHz, ToHz] meets, bin 0 (the mean)
  // left out, so that a narrow peak is never lost in a pixel column.
  double MostBetween(double FromHz, double ToHz) const;
  // The bin nearest Hz: its frequency, volts and dBV.
  std::string HoverText(double Hz) const;

 private:
  std::shared_ptr<const TSpectrum> FSpectrum;
  bool FDbv = false;
  double FFromHz = 0, FToHz = 1;
};

// "1024 points, Hann window.   Peak: 4.88281 kHz, 311.1 mV (-10.149 dBV)", or why
// there is no spectrum.
std::string SpectrumPeakText(const TSpectrum& Spectrum);

// "9.76562 kHz" for a frequency's label.
std::string FrequencyText(double Hz);
