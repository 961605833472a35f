#include "platform/ProgramArguments.h"

// The bytes as given: names are bytes here, shown as UTF-8.
std::vector<std::string> ReadProgramArguments(int Argc, char** Argv) { return {Argv, Argv + Argc}; }
