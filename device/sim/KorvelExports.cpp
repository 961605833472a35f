// The seven functions of the device library, played by the simulated device.
// Result codes: 0 success; 1 a failure the scenario asked for (query_fails); 2 no
// device listed at the index; 3 a null pointer, a size other than 2 or an empty
// buffer; 4 acquisition already running on the device. The scenario's own results
// (setconfig_result, start_result, end_result) come after these checks. Whatever throws
// inside a call lists no device from then on, and the call returns 0 devices or code 2.
#include <algorithm>

#include "device/KorvelApi.h"
#include "device/sim/SimBoundary.h"
#include "device/sim/SimLibrary.h"

namespace {

constexpr std::uint32_t ScriptedFailure = 1;
constexpr std::uint32_t NoSuchDevice = 2;
constexpr std::uint32_t BadArgument = 3;
constexpr std::uint32_t AlreadyRunning = 4;

const TSimDevice* ListedDevice(const TSimState& State, std::int32_t Index) {
  if (Index < 0 || Index >= SimDeviceSlots || !State.Scenario.Devices[Index].Listed) return nullptr;
  return &State.Scenario.Devices[Index];
}

std::uint32_t Logged(TSimState& State, const char* Function, std::int32_t Index, std::uint32_t Result) {
  State.Calls.push_back({Function, Index, Result});
  return Result;
}

// Index checks for the functions that only need a listed device.
std::uint32_t DeviceCall(const char* Function, std::int32_t Index) {
  return Guarded(Function, NoSuchDevice, [&] {
    const auto Sim = AccessSim();
    return Logged(*Sim, Function, Index, ListedDevice(*Sim, Index) ? 0 : NoSuchDevice);
  });
}

// NameSize is the buffer size on entry and the reported length on return.
std::uint32_t Query(const TSimDevice* Device, std::uint32_t* ProductId, std::uint32_t* NameSize, char* Name) {
  if (Device == nullptr) return NoSuchDevice;
  if (Device->QueryFails) return ScriptedFailure;
  if (ProductId == nullptr || NameSize == nullptr || Name == nullptr) return BadArgument;
  const std::size_t Copied = std::min<std::size_t>(Device->Name.size(), *NameSize);
  std::copy_n(Device->Name.data(), Copied, Name);
  *ProductId = Device->ProductId;
  *NameSize = Device->NameSize.value_or(static_cast<std::uint32_t>(Device->Name.size()));
  return 0;
}

std::uint32_t SetConfig(TSimState& State, std::int32_t Index, const std::uint8_t* Config, const std::uint32_t* Size) {
  if (!ListedDevice(State, Index)) return NoSuchDevice;
  if (Config == nullptr || Size == nullptr || *Size != 2) return BadArgument;
  if (State.Scenario.SetConfigResult != 0) return State.Scenario.SetConfigResult;
  State.RangeCodes[Index] = {Config[0], Config[1]};
  return 0;
}

std::uint32_t Start(TSimState& State, std::int32_t Index, std::uint32_t BufferSize, TBulkCallback Callback) {
  if (!ListedDevice(State, Index)) return NoSuchDevice;
  const std::uint32_t Chunk = State.Scenario.ChunkBytes ? State.Scenario.ChunkBytes : BufferSize;
  if (Callback == nullptr || Chunk == 0) return BadArgument;
  if (State.Running[Index]) return AlreadyRunning;
  if (State.Scenario.StartResult != 0) return State.Scenario.StartResult;
  State.Running[Index] = std::make_unique<TDelivery>(MakeDeliveryPlan(State, Chunk, Callback));
  return 0;
}

// A failed call unlists every device but leaves running deliveries to their end call,
// which stops one even when its device is no longer listed.
std::uint32_t End(std::int32_t Index, std::uint32_t* IoStatus) {
  std::unique_ptr<TDelivery> Ending;
  std::uint32_t Result = NoSuchDevice;
  std::uint32_t Status = 0;
  {
    const auto Sim = AccessSim();
    if (Index >= 0 && Index < SimDeviceSlots) Ending = std::move(Sim->Running[Index]);
    if (ListedDevice(*Sim, Index)) {
      Result = Sim->Scenario.EndResult;
      Status = Sim->Scenario.IoStatus;
    }
    Logged(*Sim, "ADC_BulkContinuousEnd", Index, Result);
  }
  Ending.reset();  // joined outside the lock, so a callback may still call in while it ends
  if (Result == 0 && IoStatus != nullptr) *IoStatus = Status;
  return Result;
}

}  // namespace

extern "C" {

std::uint32_t KORVEL_CALL GetDevices(void) {
  return Guarded("GetDevices", std::uint32_t{0}, [] {
    const auto Sim = AccessSim();
    std::uint32_t Mask = 0;
    for (int Index = 0; Index < SimDeviceSlots; ++Index)
      if (ListedDevice(*Sim, Index)) Mask |= std::uint32_t{1} << Index;
    return Logged(*Sim, "GetDevices", -1, Mask);
  });
}

std::uint32_t KORVEL_CALL QueryDeviceInfo(std::int32_t Index, std::uint32_t* ProductId, std::uint32_t* NameSize,
                                          char* Name, void*, void*) {
  return Guarded("QueryDeviceInfo", NoSuchDevice, [&] {
    const auto Sim = AccessSim();
    const auto Result = Query(ListedDevice(*Sim, Index), ProductId, NameSize, Name);
    return Logged(*Sim, "QueryDeviceInfo", Index, Result);
  });
}

std::uint32_t KORVEL_CALL KORVEL_CloseDevice(std::int32_t Index) { return DeviceCall("KORVEL_CloseDevice", Index); }

std::uint32_t KORVEL_CALL KORVEL_ClearFIFO(std::int32_t Index, std::uint32_t) {
  return DeviceCall("KORVEL_ClearFIFO", Index);
}

std::uint32_t KORVEL_CALL ADC_SetConfig(std::int32_t Index, std::uint8_t* Config, std::uint32_t* Size) {
  return Guarded("ADC_SetConfig", NoSuchDevice, [&] {
    const auto Sim = AccessSim();
    return Logged(*Sim, "ADC_SetConfig", Index, SetConfig(*Sim, Index, Config, Size));
  });
}

std::uint32_t KORVEL_CALL ADC_BulkContinuousCallbackStart(std::int32_t Index, std::uint32_t BufferSize, std::uint32_t,
                                                          std::uint32_t, TBulkCallback Callback) {
  return Guarded("ADC_BulkContinuousCallbackStart", NoSuchDevice, [&] {
    const auto Sim = AccessSim();
    return Logged(*Sim, "ADC_BulkContinuousCallbackStart", Index, Start(*Sim, Index, BufferSize, Callback));
  });
}

std::uint32_t KORVEL_CALL ADC_BulkContinuousEnd(std::int32_t Index, std::uint32_t* IoStatus) {
  return Guarded("ADC_BulkContinuousEnd", NoSuchDevice, [&] { return End(Index, IoStatus); });
}

}  // extern "C"
