// KORVEL.dll from the program's folder, where a maker's DLL put in place of ours
// serves, then from the system's; never from the working folder, where anyone may
// leave a DLL of that name.
#include "device/DeviceLibraryOpen.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

const char DeviceLibraryName[] = "KORVEL.dll";

void* OpenDeviceLibrary(std::string& Why) {
  const HMODULE Handle =
      LoadLibraryExW(L"KORVEL.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (Handle == nullptr)
    Why = std::string(DeviceLibraryName) + ": " + SystemErrorText(static_cast<int>(GetLastError()));
  return Handle;
}

void* DeviceLibraryFunction(void* Handle, const char* Name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Handle), Name));
}

std::optional<std::string> DeviceLibraryFileOf(const void* Function) {
  HMODULE Module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(Function), &Module))
    return std::nullopt;
  wchar_t Path[MAX_PATH];
  const DWORD Length = GetModuleFileNameW(Module, Path, MAX_PATH);
  if (Length == 0 || Length == MAX_PATH) return std::nullopt;
  return Narrow(std::wstring_view(Path, Length));
}
