// The strict reading of a duration on a command line, which refuses what it cannot
// take as given rather than salvaging or clamping it as the window's entry would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The duration entry's number grammar; a number beyond a double is no number here.
std::optional<double> ReadSeconds(const std::string& Text);

// Seconds from 0.1 to 134 as microseconds; raises EUsage quoting Text otherwise.
std::uint32_t ReadDurationOption(const std::string& Text);
