// What the simulated device does, read from `key = value` lines. Pure: no file is
// opened here; the caller reads the scenario and any stream file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/sim/SignalGenerator.h"

inline constexpr int SimDeviceSlots = 32;
inline constexpr std::size_t SimNameBytes = 256;

struct TSimDevice {
  bool Listed = false;
  std::uint32_t ProductId = 0;
  std::string Name;                       // bytes as given, no terminator
  std::optional<std::uint32_t> NameSize;  // reported instead of the name's length
  bool QueryFails = false;
};

enum class TPace { Realtime, Fast };

struct TScenario {
  std::array<TSimDevice, SimDeviceSlots> Devices;  // indexed by device index
  std::uint32_t SetConfigResult = 0;
  std::uint32_t StartResult = 0;
  std::uint32_t EndResult = 0;
  std::uint32_t IoStatus = 0;
  std::string StreamPath;  // empty: the generator
  TPace Pace = TPace::Realtime;
  std::uint32_t ChunkBytes = 0;                // 0: the buffer size given to the start call
  std::optional<std::uint64_t> Seed;           // none: a new seed at every start
  std::optional<std::uint32_t> SilentAfterUs;  // device time delivered before nothing more comes
  TGeneratorSettings Generator;
};

// The scenario used when none is given: one device at index 0.
TScenario DefaultScenario();

struct TScenarioResult {
  TScenario Scenario;  // lists no device when Error is set
  std::string Error;   // empty on success, else one line naming the scenario line
};

TScenarioResult ParseScenario(std::string_view Text);
