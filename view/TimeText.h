// The texts of the burst view's time axis and lane scales, free of widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TTimeTick {
  double Us;         // from the trigger
  std::string Text;  // in the axis' unit, from its origin
};

struct TTimeTicks {
  std::vector<TTimeTick> Ticks;
  std::string Unit;  // "s", "ms" or "\u00B5s", with " from A" when counted from cursor A
};

// Ticks at a multiple of 1, 2 or 5 times a power of ten microseconds (never
// closer than 1 µs), as near to 80-120 columns apart as those steps allow and
// never so close that their texts (LabelColumns wide) meet. Counted from
// OriginUs when there is one (cursor A): "-20", "0", "+20".
TTimeTicks TimeTicks(double Begin, double End, double MicrosPerColumn, std::optional<double> OriginUs,
                     const std::function<double(const std::string&)>& LabelColumns);

// Locale-free, so the view reads like the log: "." as the decimal point.
std::string FixedText(double Value, int Decimals);

// Micros as seconds with the given number of decimals: "0.250".
std::string SecondsText(double Micros, int Decimals);

// A count with its thousands grouped: "100,001", as the view's decimals use ".".
std::string CountText(std::uint64_t Count);

// The decimals that tell apart a scale's two ends Span apart: at least Fewest,
// at most 6.
int SpanDecimals(double Span, int Fewest);
