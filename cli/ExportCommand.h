// `vantrel-view --export LOG OUT [--from SECONDS] [--to SECONDS] [--compress]`,
// without a window.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

inline constexpr char ExportUsage[] = "vantrel-view --export LOG OUT [--from SECONDS] [--to SECONDS] [--compress]";

// Arguments are those after "--export". Returns 0 when done, 1 when the export
// failed and 2 for arguments it does not take, with one line on Err.
int RunExportCommand(std::span<const std::string_view> Arguments, std::ostream& Err);
