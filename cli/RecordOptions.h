// The command line of vantrel-record, read strictly: a value it cannot take as
// given is refused, never salvaged or clamped as the window's entry would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "cli/DurationOption.h"
#include "cli/UsageError.h"

inline constexpr char RecordUsage[] =
    "usage: vantrel-record --list\n"
    "       vantrel-record [--device N] [--duration SECONDS] [--output-dir DIR] [--raw FILE]\n"
    "                      [--timeout SECONDS] [--quiet]";

inline constexpr double MaxTimeoutSeconds = 1e9;

struct TRecordOptions {
  bool List = false;
  std::optional<std::int32_t> Device;  // else the first listed entry
  std::uint32_t DurationMicros = 4000000;
  std::filesystem::path OutputDir;  // empty: the working folder
  std::filesystem::path RawFile;    // empty: the raw stream is not kept
  std::optional<double> TimeoutSeconds;
  bool Quiet = false;
};

// Arguments: those after the program's name. Raises EUsage with a message that quotes
// what was refused.
TRecordOptions ReadRecordOptions(std::span<const std::string_view> Arguments);
