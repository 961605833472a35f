// `vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG`, free of any window.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

inline constexpr char SummaryUsage[] = "vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG";

// Arguments: what follows "--summary". Returns PrintLogSummary's status, or 2 for
// arguments it does not take, with one line on Err naming what was refused and the usage.
int RunSummary(std::span<const std::string_view> Arguments, std::ostream& Out, std::ostream& Err);
