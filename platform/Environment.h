// The process's environment as UTF-8, which on Windows the narrow calls give in the
// system's code page: a user folder such as C:\Users\Jürgen would not survive them.
#pragma once

#include <string>

// The variable's value; empty when it is not set.
std::string EnvironmentVariable(const char* Name);
