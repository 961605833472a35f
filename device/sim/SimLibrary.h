// The simulated library's state behind one lock: the scenario, the running deliveries
// and the call log. The exported functions and the control API share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/sim/Delivery.h"
#include "device/sim/Scenario.h"
#include "device/sim/SimControl.h"
#include "device/sim/StreamFile.h"

struct TSimState {
  TScenario Scenario;
  std::shared_ptr<const TStreamFile> Stream;  // null: the generator
  std::array<std::unique_ptr<TDelivery>, SimDeviceSlots> Running;
  std::array<std::array<std::uint8_t, 2>, SimDeviceSlots> RangeCodes{};
  std::vector<TSimCall> Calls;
};

class TSimAccess {
 public:
  TSimAccess(std::unique_lock<std::mutex> Lock, TSimState& State) : FLock(std::move(Lock)), FState(State) {}
  TSimState* operator->() const { return &FState; }
  TSimState& operator*() const { return FState; }

 private:
  std::unique_lock<std::mutex> FLock;
  TSimState& FState;
};

// Locks the state; the first access loads the scenario named by KORVEL_SIM_SCENARIO and
// reports a bad one as one line on stderr.
TSimAccess AccessSim();

// Builds a state from scenario text, opening its stream file. On failure Error holds one
// printable line and the state lists no device.
TSimState BuildSimState(std::string_view ScenarioText, std::string& Error);

// What a call that threw leaves: its line on stderr, naming Function and what was thrown,
// and a library that lists no device. Running deliveries go on until their end call.
// Called from a catch handler.
void ListNoDeviceAfterFailure(const char* Function) noexcept;

// Installs State (none: load again on next access) and returns the previous one, whose
// destruction outside the lock ends its deliveries.
std::optional<TSimState> ReplaceSimState(std::optional<TSimState> State);

// What a start call runs: the stream file or a generator with the scenario's seed (a new
// random one when it sets none).
TDeliveryPlan MakeDeliveryPlan(const TSimState& State, std::uint32_t ChunkBytes, TBulkCallback Callback);
