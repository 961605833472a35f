#include "support/ExitStatus.h"

#include <sys/wait.h>

int ExitCodeOf(int SystemResult) { return WIFEXITED(SystemResult) ? WEXITSTATUS(SystemResult) : -1; }
