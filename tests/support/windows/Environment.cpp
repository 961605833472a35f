#include "support/Environment.h"

#include <stdlib.h>

// _putenv_s changes the runtime's copy that getenv reads, which the Win32
// SetEnvironmentVariable does not; an empty value removes the variable.
void SetEnv(const std::string& Name, const std::string& Value) { _putenv_s(Name.c_str(), Value.c_str()); }

void UnsetEnv(const std::string& Name) { _putenv_s(Name.c_str(), ""); }
