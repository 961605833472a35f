#include "platform/Terminal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Only a console has a console mode; a file or a pipe has none.
bool StandardErrorIsTerminal() {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

// Consoles before Windows 10 have no such processing and refuse it.
bool StandardErrorTakesEscapes() {
  const HANDLE Console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD Mode = 0;
  if (!GetConsoleMode(Console, &Mode)) return false;
  constexpr DWORD Escapes = ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  return (Mode & Escapes) || SetConsoleMode(Console, Mode | Escapes);
}
