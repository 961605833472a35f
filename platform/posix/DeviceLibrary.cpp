// The device library's seven functions, bound at their first use. A libKORVEL.so that
// the system's loader finds by name (LD_LIBRARY_PATH, ld.so.cache, the default
// folders) is the maker's and serves; only when there is none does the simulated one
// in our private folder beside the program's serve. Linking by name could not give
// this order: a RUNPATH to our folder is searched before the system's folders.
#include <dlfcn.h>

#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <string>

#include "device/KorvelApi.h"
#include "platform/DeviceLibraryFile.h"
#include "platform/PrivateFolder.h"

namespace {

constexpr char LibraryName[] = "libKORVEL.so";

struct TDeviceLibrary {
  decltype(&::GetDevices) GetDevices;
  decltype(&::QueryDeviceInfo) QueryDeviceInfo;
  decltype(&::KORVEL_CloseDevice) CloseDevice;
  decltype(&::KORVEL_ClearFIFO) ClearFIFO;
  decltype(&::ADC_SetConfig) SetConfig;
  decltype(&::ADC_BulkContinuousCallbackStart) Start;
  decltype(&::ADC_BulkContinuousEnd) End;
};

// As the system's loader does when a linked library is missing: one line, exit 127.
[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "Cannot load the device library: %s\n", Why.c_str());
  std::_Exit(127);
}

void* OpenLibrary() {
  if (void* Handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL)) return Handle;
  const std::string ByName = dlerror();
  const std::string Private = PrivatePath(LibraryName);
  if (Private.empty()) Fail(ByName);
  if (void* Handle = dlopen(Private.c_str(), RTLD_NOW | RTLD_LOCAL)) return Handle;
  Fail(ByName + "; " + dlerror());
}

template <typename TFunction>
void Bind(void* Handle, const char* Name, TFunction& Function) {
  Function = reinterpret_cast<TFunction>(dlsym(Handle, Name));
  if (Function == nullptr) Fail(std::string(LibraryName) + " has no " + Name);
}

TDeviceLibrary Load() {
  void* Handle = OpenLibrary();
  TDeviceLibrary L;
  Bind(Handle, "GetDevices", L.GetDevices);
  Bind(Handle, "QueryDeviceInfo", L.QueryDeviceInfo);
  Bind(Handle, "KORVEL_CloseDevice", L.CloseDevice);
  Bind(Handle, "KORVEL_ClearFIFO", L.ClearFIFO);
  Bind(Handle, "ADC_SetConfig", L.SetConfig);
  Bind(Handle, "ADC_BulkContinuousCallbackStart", L.Start);
  Bind(Handle, "ADC_BulkContinuousEnd", L.End);
  return L;
}

std::atomic<const TDeviceLibrary*> Loaded{nullptr};

// Loaded once and never unloaded: the library's delivery thread may outlive any scope.
const TDeviceLibrary& Library() {
  static const TDeviceLibrary L = Load();
  Loaded.store(&L, std::memory_order_release);
  return L;
}

}  // namespace

std::optional<std::string> LoadedDeviceLibrary() {
  const TDeviceLibrary* L = Loaded.load(std::memory_order_acquire);
  Dl_info Info{};
  if (!L || !dladdr(reinterpret_cast<void*>(L->GetDevices), &Info) || !Info.dli_fname) return std::nullopt;
  return std::string(Info.dli_fname);
}

extern "C" {

std::uint32_t KORVEL_CALL GetDevices(void) { return Library().GetDevices(); }

std::uint32_t KORVEL_CALL QueryDeviceInfo(std::int32_t Index, std::uint32_t* ProductId,
                                          std::uint32_t* NameSize, char* Name, void* Reserved1,
                                          void* Reserved2) {
  return Library().QueryDeviceInfo(Index, ProductId, NameSize, Name, Reserved1, Reserved2);
}

std::uint32_t KORVEL_CALL KORVEL_CloseDevice(std::int32_t Index) {
  return Library().CloseDevice(Index);
}

std::uint32_t KORVEL_CALL KORVEL_ClearFIFO(std::int32_t Index, std::uint32_t Flags) {
  return Library().ClearFIFO(Index, Flags);
}

std::uint32_t KORVEL_CALL ADC_SetConfig(std::int32_t Index, std::uint8_t* Config,
                                        std::uint32_t* Size) {
  return Library().SetConfig(Index, Config, Size);
}

std::uint32_t KORVEL_CALL ADC_BulkContinuousCallbackStart(std::int32_t Index,
                                                          std::uint32_t BufferSize,
                                                          std::uint32_t BufferCount,
                                                          std::uint32_t Context,
                                                          TBulkCallback Callback) {
  return Library().Start(Index, BufferSize, BufferCount, Context, Callback);
}

std::uint32_t KORVEL_CALL ADC_BulkContinuousEnd(std::int32_t Index, std::uint32_t* IoStatus) {
  return Library().End(Index, IoStatus);
}
}
