// Stands in for a maker's libKORVEL.so in the tests that check which library the
// programs load: it lists one device that the simulated library never does.
#include <algorithm>
#include <cstring>

#include "device/KorvelApi.h"

namespace {
constexpr std::int32_t MakerIndex = 2;
constexpr char MakerName[] = "Maker DAQ";
constexpr std::uint32_t NoSuchDevice = 2;
constexpr std::uint32_t NotProvided = 99;  // acquisition is not part of this stand-in
}  // namespace

extern "C" {
std::uint32_t KORVEL_CALL GetDevices(void) { return std::uint32_t{1} << MakerIndex; }

std::uint32_t KORVEL_CALL QueryDeviceInfo(std::int32_t Index, std::uint32_t* ProductId, std::uint32_t* NameSize,
                                          char* Name, void*, void*) {
  if (Index != MakerIndex) return NoSuchDevice;
  const std::uint32_t Length = std::strlen(MakerName);
  std::copy_n(MakerName, std::min(Length, *NameSize), Name);
  *ProductId = KorvelProductId;
  *NameSize = Length;
  return 0;
}

std::uint32_t KORVEL_CALL KORVEL_CloseDevice(std::int32_t) { return 0; }
std::uint32_t KORVEL_CALL KORVEL_ClearFIFO(std::int32_t, std::uint32_t) { return 0; }
std::uint32_t KORVEL_CALL ADC_SetConfig(std::int32_t, std::uint8_t*, std::uint32_t*) { return NotProvided; }
std::uint32_t KORVEL_CALL ADC_BulkContinuousCallbackStart(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                          TBulkCallback) {
  return NotProvided;
}
std::uint32_t KORVEL_CALL ADC_BulkContinuousEnd(std::int32_t, std::uint32_t*) { return NotProvided; }
}
