// `vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG`, free of any window.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

// Arguments: what follows "--summary". Returns PrintLogSummary's status, or 2 after
// one line on Err naming what was refused (an unknown option, one given twice, text that is not
// seconds, FROM after TO, no LOG or more than one).
int RunSummary(const std::vector<std::string_view>& Arguments, std::ostream& Out, std::ostream& Err);
