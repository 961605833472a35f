#include "platform/SystemError.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/WideText.h"

// In the user's language, which the system's code page may not hold: the wide text.
std::string SystemErrorText(int OSErrorCode) {
  wchar_t Text[512];
  DWORD Length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(OSErrorCode), 0, Text, sizeof Text / sizeof *Text, nullptr);
  if (Length == 0) return "Error " + std::to_string(static_cast<unsigned long>(OSErrorCode));
  // The system's texts end with a full stop and CR LF, which a message goes on after.
  while (Length > 0 && (Text[Length - 1] == L'\n' || Text[Length - 1] == L'\r' || Text[Length - 1] == L'.')) --Length;
  return Narrow(std::wstring_view(Text, Length));
}
