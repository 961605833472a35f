// A stretch of a log's own time axis, as the command line gives it in seconds.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The lines with FromUs <= time <= ToUs, both ends included; the whole log by default.
struct TTimeRange {
  std::uint32_t FromUs = 0;
  std::uint32_t ToUs = std::numeric_limits<std::uint32_t>::max();

  bool Whole() const { return FromUs == 0 && ToUs == std::numeric_limits<std::uint32_t>::max(); }
};

// Seconds as digits with an optional fraction ("12", "0.0025"), rounded to the
// nearest microsecond, a tie to the even one. The text itself is rounded, not a
// double, so "0.0000025" is 2 µs and "0.0000035" 4 µs. Anything else (a sign, an
// exponent, spaces, a bare ".5" or "5.") and times past 2^32 - 1 µs give nothing.
std::optional<std::uint32_t> ParseSeconds(std::string_view Text);
