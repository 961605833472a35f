#include "view/LaneScaling.h"

#include <algorithm>
#include <cmath>

double TAnalogScale::Rms(double MeanVolts, double RmsVolts) const {
  // mean((G v + O)^2) = G^2 mean(v^2) + 2 G O mean(v) + O^2
  const double Square = Gain * Gain * RmsVolts * RmsVolts + 2 * Gain * Offset * MeanVolts + Offset * Offset;
  return std::sqrt(std::max(0.0, Square));
}
