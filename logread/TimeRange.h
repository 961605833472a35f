// A time range given in seconds on a log's own time axis (its first column / 10^6),
// as `--from SECONDS --to SECONDS` take it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "format/LogRecord.h"

// The lines with FirstUs <= time <= LastUs.
struct TTimeRange {
  std::uint32_t FirstUs = 0;
  std::uint32_t LastUs = LastMicrosecond;

  bool Whole() const { return FirstUs == 0 && LastUs == LastMicrosecond; }
};

// Plain decimal seconds ("12", "0.5", "3.25000049"), rounded to the nearest
// microsecond (halves up); nothing else: no sign, exponent, spaces or separators.
// Times beyond the log's axis saturate. nullopt when Text is not such a number.
std::optional<std::uint32_t> ParseSecondsUs(std::string_view Text);

// From and To as the options gave them (absent: the log's start or end). Raises
// std::invalid_argument naming the option that is not a number, or FROM > TO.
TTimeRange ParseTimeRange(std::optional<std::string_view> From, std::optional<std::string_view> To);

inline constexpr std::string_view TimeOptionNames[] = {"--from", "--to"};

// --from and --to among a program's arguments, as they were given.
struct TTimeOptions {
  std::optional<std::string_view> From, To;

  // Takes Arguments[I] and the value after it when it is --from or --to, leaving I
  // on the value. Raises std::invalid_argument when the value is missing or the
  // option was given before.
  bool Take(std::span<const std::string_view> Arguments, std::size_t& I);
  TTimeRange Range() const { return ParseTimeRange(From, To); }
};
