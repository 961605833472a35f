#include "platform/SystemError.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::string SystemErrorText(int OSErrorCode) {
  char Text[512];
  DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(OSErrorCode), 0, Text, sizeof Text, nullptr);
  if (Length == 0) return "Error " + std::to_string(static_cast<unsigned long>(OSErrorCode));
  // The system's texts end with a full stop and CR LF, which a message goes on after.
  while (Length > 0 && (Text[Length - 1] == '\n' || Text[Length - 1] == '\r' || Text[Length - 1] == '.')) --Length;
  return std::string(Text, Length);
}
