// A libKORVEL.so that the system's loader finds by name (LD_LIBRARY_PATH, ld.so.cache,
// the default folders) is the maker's and serves; only when there is none does the
// simulated one in our private folder beside the program's serve. Linking by name
// could not give this order: a RUNPATH to our folder is searched before the system's
// folders.
#include "device/DeviceLibraryOpen.h"

#include <dlfcn.h>

#include "platform/PrivateFolder.h"

const char DeviceLibraryName[] = "libKORVEL.so";

void* OpenDeviceLibrary(std::string& Why) {
  if (void* Handle = dlopen(DeviceLibraryName, RTLD_NOW | RTLD_LOCAL)) return Handle;
  Why = dlerror();
  const std::string Private = PrivatePath(DeviceLibraryName);
  if (Private.empty()) return nullptr;
  if (void* Handle = dlopen(Private.c_str(), RTLD_NOW | RTLD_LOCAL)) return Handle;
  Why += std::string("; ") + dlerror();
  return nullptr;
}

void* DeviceLibraryFunction(void* Handle, const char* Name) { return dlsym(Handle, Name); }

std::optional<std::string> DeviceLibraryFileOf(const void* Function) {
  Dl_info Info{};
  if (!dladdr(Function, &Info) || !Info.dli_fname) return std::nullopt;
  return std::string(Info.dli_fname);
}
