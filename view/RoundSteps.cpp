/*
 * Works out axis ticks in three layers: RoundTicks takes its spacing from RoundStepAtLeast, which
 * climbs from a power of ten through NextRoundStep.
 */
#include "view/RoundSteps.h"

#include <cmath>

namespace {
// Tolerates the step's rounding in the logarithm: 1000 is 10^3, not 10^2.999.
constexpr double Slack = 1e-9;
}  // namespace

double NextRoundStep(double Step) {
  const double Power = std::pow(10.0, std::floor(std::log10(Step) + Slack));
  const double Leading = std::round(Step / Power);
  return (Leading == 1 ? 2 : Leading == 2 ? 5 : 10) * Power;
}

double RoundStepAtLeast(double Least) {
  // Starts at the power of ten at or below Least; for 30 it goes 10, 20, 50.
  double Step = std::pow(10.0, std::floor(std::log10(Least) + Slack));
  while (Step < Least * (1 - Slack)) Step = NextRoundStep(Step);
  return Step;
}

std::vector<double> RoundTicks(double From, double To, double Least) {
  std::vector<double> Ticks;
  if (!(Least > 0) || !(To >= From)) return Ticks;
  const double Step = RoundStepAtLeast(Least);
  // K is -0.0 when From lies just below zero; adding 0.0 makes that tick a plain 0.
  for (double K = std::ceil(From / Step); K * Step <= To; ++K) Ticks.push_back(K * Step + 0.0);
  return Ticks;
}
