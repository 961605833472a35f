#include "platform/windows/WideText.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
// A folder's name must leave room for a file name of 8.3 characters.
constexpr std::size_t ShortPathLimit = MAX_PATH - 12;

std::wstring FullPath(const std::wstring& Path) {
  std::wstring Full(Path.size() + MAX_PATH, L'\0');
  const DWORD Length = GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
  if (Length == 0 || Length >= Full.size()) return {};
  Full.resize(Length);
  return Full;
}
}  // namespace

std::wstring Wide(std::string_view Text) {
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Out(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Length);
  return Out;
}

std::string Narrow(std::wstring_view Text) {
  const int Length =
      WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<std::size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Length, nullptr, nullptr);
  return Out;
}

std::wstring WidePath(std::string_view Name) {
  std::wstring Path = Wide(Name);
  if (Path.size() < ShortPathLimit || Path.starts_with(L"\\\\?\\") || Path.starts_with(L"\\\\.\\")) return Path;
  // The prefix turns off the system's reading of the name ("/" for "\", "..", a
  // relative name): GetFullPathNameW does that first.
  const std::wstring Full = FullPath(Path);
  if (Full.empty()) return Path;
  if (Full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + Full.substr(2);
  return L"\\\\?\\" + Full;
}
