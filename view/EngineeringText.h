// Numbers as a scope shows them, free of widgets: six significant digits with
// an SI prefix (p n µ m k M G) on the units that take one, trailing zeros
// dropped: "866.684 mV", "4.93316 kHz", "500 ms".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What does not exist: a value never measured, a NaN.
inline constexpr char MissingText[] = "\u2014";

// Value in Unit ("V", "s", "Hz", "counts/s", "B"); "counts", "%", "dBV" and units
// of the user's own ("bar", "rev/min") take no prefix. MissingText when the
// value is not finite.
std::string EngineeringText(double Value, std::string_view Unit);
std::string EngineeringText(const std::optional<double>& Value, std::string_view Unit);

// A number for a scale whose unit stands apart, with a prefix: "500 k", "2.5".
std::string EngineeringNumber(double Value);

// Microseconds as seconds: "1.7496 s", "250 µs".
std::string EngineeringSeconds(double Us);
