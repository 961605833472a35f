#include "support/OpenFiles.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Wine does not count a process's handles (GetProcessHandleCount gives 0), so the
// handle values are tried one by one; GetFileType knows only files, pipes and
// consoles, which leaves out the threads', events' and semaphores' handles.
int OpenFileCount() {
  constexpr ULONG_PTR HighestTried = 0x4000;  // far above what a test process uses
  int Count = 0;
  for (ULONG_PTR Value = 4; Value < HighestTried; Value += 4) {
    SetLastError(NO_ERROR);
    if (GetFileType(reinterpret_cast<HANDLE>(Value)) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR) ++Count;
  }
  return Count;
}
