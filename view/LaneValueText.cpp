/*
 * Turns raw lane values into text for the scale ends, the hover and the unit beside a lane's name.
 * A/D values pass through their TAnalogScale first; quadrature counts, and the velocity under the
 * pointer, gain revolutions only when TLaneScaling returns them, and logic lanes are plain whole
 * numbers. Scale ends are rounded to what their span can tell apart, while hover texts go to the
 * formatter unrounded, but for whole counts.
 */
#include "view/LaneValueText.h"

#include <algorithm>
#include <cmath>

#include "view/EngineeringText.h"
#include "view/PlotData.h"
#include "view/TimeText.h"

namespace {
bool Analog(TLane Lane) { return Lane == TLane::ADC0 || Lane == TLane::ADC1; }

const TAnalogScale& ScaleOf(TLane Lane, const TLaneScaling& Scaling) {
  return Scaling.Analog[static_cast<std::size_t>(Lane)];
}

// Value to the decimals that tell apart two ends Span apart, so that the six
// digits show no noise below them.
double RoundedForSpan(double Value, double Span) {
  // With two decimals from SpanDecimals, Step is 0.01 and 1.2345 becomes 1.23.
  const double Step = std::pow(10.0, -SpanDecimals(Span, 0));
  return std::round(Value / Step) * Step;
}

std::string Count(double Value) { return FixedText(std::round(Value), 0); }

std::string Revolutions(double Rev) { return EngineeringText(Rev, "rev"); }
}  // namespace

std::string LaneUnit(std::size_t ViewLane, const TLaneScaling& Scaling) {
  if (ViewLane == VelocityLane) return "counts/s";
  if (ViewLane == static_cast<std::size_t>(TLane::Quad)) return "counts";
  // By here a lane that is not logic is an A/D lane, so ViewLane indexes Analog directly.
  return LaneKindAt(ViewLane) == TLaneKind::Logic ? std::string() : Scaling.Analog[ViewLane].Unit;
}

std::string AxisText(TLane Lane, double Value, double Span, const TLaneScaling& Scaling) {
  if (Analog(Lane)) {
    const TAnalogScale& Scale = ScaleOf(Lane, Scaling);
    // A span is a distance, so only the gain's size scales it: 5 V at a gain of -2 spans 10 units.
    return EngineeringText(RoundedForSpan(Scale.Apply(Value), std::abs(Scale.Gain) * Span), Scale.Unit);
  }
  // Rounded first, so that the revolutions belong to the whole count printed above them.
  const std::optional<double> Rev = Lane == TLane::Quad ? Scaling.Revolutions(std::round(Value)) : std::nullopt;
  if (!Rev) return Count(Value);
  return Count(Value) + "\n" + Revolutions(RoundedForSpan(*Rev, Span / Scaling.CountsPerRev));
}

std::string VelocityAxisText(double Value, double Span) { return EngineeringNumber(RoundedForSpan(Value, Span)); }

std::string HoverValueText(TLane Lane, double Value, const TLaneScaling& Scaling) {
  if (Analog(Lane)) return EngineeringText(ScaleOf(Lane, Scaling).Apply(Value), ScaleOf(Lane, Scaling).Unit);
  if (Lane != TLane::Quad) return Count(Value);
  const std::optional<double> Rev = Scaling.Revolutions(Value);
  return Count(Value) + " counts" + (Rev ? " (" + Revolutions(*Rev) + ")" : "");
}

std::string HoverVelocityText(double CountsPerSecond, const TLaneScaling& Scaling) {
  const std::optional<double> RevPerMin = Scaling.RevPerMin(CountsPerSecond);
  return EngineeringText(CountsPerSecond, "counts/s") +
         (RevPerMin ? " (" + EngineeringText(*RevPerMin, "rev/min") + ")" : "");
}

std::string HoverSpanText(TLane Lane, double Min, double Max, const TLaneScaling& Scaling) {
  if (Min == Max) return HoverValueText(Lane, Min, Scaling);
  if (Analog(Lane)) {
    const TAnalogScale& Scale = ScaleOf(Lane, Scaling);
    // A negative gain turns the minimum into the maximum.
    const auto [Low, High] = Scale.Gain < 0 ? std::pair(Max, Min) : std::pair(Min, Max);
    return EngineeringText(Scale.Apply(Low), Scale.Unit) + " to " + EngineeringText(Scale.Apply(High), Scale.Unit);
  }
  const std::string Counts = Count(Min) + " to " + Count(Max);
  if (Lane != TLane::Quad) return Counts;
  if (Scaling.CountsPerRev <= 0) return Counts + " counts";
  // The return above keeps these dereferences valid: they need counts per revolution above zero.
  // The first number goes without a unit, as the second carries it for both.
  return Counts + " counts (" + EngineeringText(*Scaling.Revolutions(Min), "") + " to " +
         Revolutions(*Scaling.Revolutions(Max)) + ")";
}
