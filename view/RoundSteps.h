// Round steps for the labels of an axis: 1, 2 or 5 times a power of ten.
#pragma once

#include <vector>

// The round step after Step, itself round: 1 → 2 → 5 → 10.
double NextRoundStep(double Step);

// The smallest round step of at least Least (> 0).
double RoundStepAtLeast(double Least);

// The multiples of a round step in [From, To], that step at least Least.
std::vector<double> RoundTicks(double From, double To, double Least);
