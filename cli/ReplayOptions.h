// The command line of vantrel-replay, read strictly as the recorder's is.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "acquisition/Replay.h"

inline constexpr char ReplayUsage[] = "usage: vantrel-replay [--duration SECONDS] [--chunk BYTES] INPUT OUTPUT";

struct TReplayCommand {
  std::string Input, Output;  // "-" for standard input or output
  TReplayOptions Options;
};

// Arguments: those after the program's name. Raises EUsage naming what was refused.
TReplayCommand ReadReplayCommand(std::span<const std::string_view> Arguments);
