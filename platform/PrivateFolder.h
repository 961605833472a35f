// Our private folder, lib/vantrel beside the programs' bin/ (VANTREL_PRIVATE_LIBDIR):
// what only our programs use lives there, off the system's search paths. POSIX only;
// on Windows everything sits beside the programs.
#pragma once

#include <string>

// Name's path in the private folder, found from the running program's own folder
// with symbolic links resolved; empty when that folder cannot be known.
std::string PrivatePath(const char* Name);

// Replaces this process with the private program Name, given Argv as they are.
// Returns only when that fails, with a one-line reason.
std::string ExecPrivateProgram(const char* Name, char** Argv);
