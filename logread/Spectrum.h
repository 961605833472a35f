// The amplitude spectrum of an A/D lane's samples: Hann window, a real FFT
// (KissFFT), amplitudes in volts of the sine each bin stands for, and the peak's
// frequency and amplitude read between bins from the window's known shape.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr std::size_t MaxSpectrumPoints = std::size_t{1} << 22;

struct TSpectrum {
  std::size_t Points = 0;            // samples transformed
  double BinHz = 0;                  // from one bin to the next
  double MeanVolts = 0;              // taken out before the transform; bin 0 shows it
  std::vector<double> Volts;         // bins 0 to Points / 2
  double PeakHz = 0, PeakVolts = 0;  // the largest bin from 1 on, interpolated
};

// The points transformed: the most, at most MaxSpectrumPoints and at most Count,
// whose only prime factors are 2, 3 and 5 (and at least one 2), which the FFT
// takes fast; 0 below two samples.
std::size_t SpectrumPoints(std::size_t Count);

// The spectrum of the first SpectrumPoints(Samples.size()) samples, taken every
// SampleUs microseconds.
TSpectrum AmplitudeSpectrum(const std::vector<double>& Samples, double SampleUs);

// Volts as dBV (20 log10 V); very small amplitudes are clamped to -200 dBV.
double Dbv(double Volts);
