// The user's scaling of the lanes, free of widgets: a linear scale and a unit for
// each A/D lane (value = Gain × volts + Offset; 0.1 V = 1 bar is Gain 10 and the
// unit "bar"), the quadrature count's counts per revolution, and the window its
// velocity is taken over.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "envelope/VelocityWindow.h"

struct TAnalogScale {
  double Gain = 1;
  double Offset = 0;
  std::string Unit = "V";

  bool Volts() const { return Gain == 1 && Offset == 0 && Unit == "V"; }
  double Apply(double Volts) const { return Gain * Volts + Offset; }
  // The root mean square of the scaled values, from the volts' mean and RMS.
  double Rms(double MeanVolts, double RmsVolts) const;
  bool operator==(const TAnalogScale&) const = default;
};

struct TLaneScaling {
  std::array<TAnalogScale, 2> Analog;  // A/D 0, A/D 1
  double CountsPerRev = 0;             // 0: not set
  // The velocity lane's and the measurements' peak velocity's.
  std::uint32_t VelocityWindowUs = DefaultVelocityWindowUs;

  std::optional<double> Revolutions(double Counts) const {
    return CountsPerRev > 0 ? std::optional(Counts / CountsPerRev) : std::nullopt;
  }
  std::optional<double> RevPerMin(double CountsPerSecond) const {
    return CountsPerRev > 0 ? std::optional(CountsPerSecond * 60 / CountsPerRev) : std::nullopt;
  }
  bool operator==(const TLaneScaling&) const = default;
};
