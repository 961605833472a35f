// The texts of the burst view's time axis and lane scales, free of widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TTimeTicks {
  std::vector<double> Times;  // µs from the trigger
  int Decimals;               // of the seconds, enough to tell neighbours apart
};

// About one tick every 100 columns, at a multiple of 1, 2 or 5 times a power of
// ten microseconds, never closer than 1 µs.
TTimeTicks TimeTicks(double Begin, double End, double MicrosPerColumn);

// Locale-free, so the view reads like the log: "." as the decimal point.
std::string FixedText(double Value, int Decimals);

// Micros as seconds with the given number of decimals: "0.250".
std::string SecondsText(double Micros, int Decimals);

// A count with its thousands grouped: "100,001", as the view's decimals use ".".
std::string CountText(std::uint64_t Count);

// The decimals that tell apart a scale's two ends Span apart: at least Fewest,
// at most 6.
int SpanDecimals(double Span, int Fewest);
