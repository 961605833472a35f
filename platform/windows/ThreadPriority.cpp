#include "platform/ThreadPriority.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void SetCurrentThreadPriority(TThreadPriority Priority) {
  SetThreadPriority(GetCurrentThread(),
                    Priority == TThreadPriority::Normal ? THREAD_PRIORITY_NORMAL : THREAD_PRIORITY_BELOW_NORMAL);
}

// Any thread may set its own priority back to normal within its process's class.
bool CanRestoreThreadPriority() { return true; }
