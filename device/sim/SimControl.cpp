#include "device/sim/SimControl.h"

#include "device/sim/SimLibrary.h"

bool KorvelSimConfigure(const std::string& ScenarioText, std::string* Error) {
  std::string Message;
  auto State = BuildSimState(ScenarioText, Message);
  ReplaceSimState(std::move(State));
  if (Error != nullptr) *Error = Message;
  return Message.empty();
}

void KorvelSimReset() { ReplaceSimState(std::nullopt); }

std::vector<TSimCall> KorvelSimCalls() { return AccessSim()->Calls; }

std::array<std::uint8_t, 2> KorvelSimRangeCodes(std::int32_t Index) {
  if (Index < 0 || Index >= SimDeviceSlots) return {0, 0};
  return AccessSim()->RangeCodes[Index];
}
