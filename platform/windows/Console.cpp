#include "platform/Console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace {
UINT ConsoleCodePage = 0;

// The console outlives the program: the shell that started it gets its own back.
void RestoreConsoleCodePage() { SetConsoleOutputCP(ConsoleCodePage); }

// The C runtime's text mode converts what goes to a console from its own locale in
// some runtimes (wine's, Microsoft's UCRT), and an unbuffered stream is written there
// a byte at a time, which the console cannot read as UTF-8: the bytes go as they are,
// buffered, and the programs flush each line. The console takes "\n" for a new line.
void WriteWhole(std::FILE* Stream, DWORD Which) {
  DWORD Mode = 0;
  if (!GetConsoleMode(GetStdHandle(Which), &Mode)) return;
  _setmode(_fileno(Stream), _O_BINARY);
  std::setvbuf(Stream, nullptr, _IOFBF, 1 << 16);
}

bool LeadsNowhere(DWORD Which) {
  const HANDLE Handle = GetStdHandle(Which);
  return Handle == nullptr || Handle == INVALID_HANDLE_VALUE;
}
}  // namespace

void UseUtf8Console() {
  ConsoleCodePage = GetConsoleOutputCP();
  if (ConsoleCodePage == 0) return;  // no console
  if (ConsoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsoleCodePage);
  WriteWhole(stdout, STD_OUTPUT_HANDLE);
  WriteWhole(stderr, STD_ERROR_HANDLE);
}

// A redirected output (a file, a pipe) stays where it was sent.
void UseParentConsole() {
  const bool Output = LeadsNowhere(STD_OUTPUT_HANDLE), Error = LeadsNowhere(STD_ERROR_HANDLE);
  if (!(Output || Error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (Output) std::freopen("CONOUT$", "w", stdout);
  if (Error) std::freopen("CONOUT$", "w", stderr);
}
