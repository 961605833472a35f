#include "platform/Console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
UINT ConsoleCodePage = 0;

// The console outlives the program: the shell that started it gets its own back.
void RestoreConsoleCodePage() { SetConsoleOutputCP(ConsoleCodePage); }

bool LeadsNowhere(DWORD Which) {
  const HANDLE Handle = GetStdHandle(Which);
  return Handle == nullptr || Handle == INVALID_HANDLE_VALUE;
}
}  // namespace

void UseUtf8Console() {
  ConsoleCodePage = GetConsoleOutputCP();
  if (ConsoleCodePage == 0 || ConsoleCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  std::atexit(RestoreConsoleCodePage);
}

// A redirected output (a file, a pipe) stays where it was sent.
void UseParentConsole() {
  const bool Output = LeadsNowhere(STD_OUTPUT_HANDLE), Error = LeadsNowhere(STD_ERROR_HANDLE);
  if (!(Output || Error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (Output) std::freopen("CONOUT$", "w", stdout);
  if (Error) std::freopen("CONOUT$", "w", stderr);
}
