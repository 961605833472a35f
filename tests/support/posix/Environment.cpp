#include "support/Environment.h"

#include <stdlib.h>

void SetEnv(const std::string& Name, const std::string& Value) { setenv(Name.c_str(), Value.c_str(), 1); }

void UnsetEnv(const std::string& Name) { unsetenv(Name.c_str()); }
