// What vantrel-view answers with neither Qt nor HDF5 loaded: --help, --version and
// --summary. Kept apart so that the command that scripts run in loops starts as fast
// as a plain program.
#pragma once

#include <optional>

extern const char ViewUsage[];

// The exit status when the command line asks for one of these; nothing otherwise.
std::optional<int> AnswerViewCommand(int Argc, char** Argv);
