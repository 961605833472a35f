// Linked by name, the library is loaded before the program starts: the module
// that holds GetDevices is the one the loader chose.
#include <windows.h>

#include <string>

#include "device/KorvelApi.h"
#include "platform/DeviceLibraryFile.h"

std::optional<std::string> LoadedDeviceLibrary() {
  HMODULE Module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&GetDevices), &Module))
    return std::nullopt;
  wchar_t Path[MAX_PATH];
  const DWORD Length = GetModuleFileNameW(Module, Path, MAX_PATH);
  if (Length == 0 || Length == MAX_PATH) return std::nullopt;
  const int Bytes = WideCharToMultiByte(CP_UTF8, 0, Path, static_cast<int>(Length), nullptr, 0, nullptr, nullptr);
  std::string Utf8(static_cast<std::size_t>(Bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Path, static_cast<int>(Length), Utf8.data(), Bytes, nullptr, nullptr);
  return Utf8;
}
