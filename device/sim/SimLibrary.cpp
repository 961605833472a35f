#include "device/sim/SimLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace {

struct TSimLibrary {
  std::mutex Mutex;
  std::optional<TSimState> State;
};

TSimLibrary& Library() {
  static TSimLibrary Instance;  // destroyed at exit, which joins any delivery still running
  return Instance;
}

std::optional<std::string> ReadFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) return std::nullopt;
  std::string Text{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
  if (File.bad()) return std::nullopt;
  return Text;
}

TSimState FailedState(std::string& Error, std::string Message) {
  Error = std::move(Message);
  return TSimState{};
}

TSimState StateFromEnvironment() {
  std::string Error;
  TSimState State;
  const char* Path = std::getenv("KORVEL_SIM_SCENARIO");
  if (Path == nullptr || *Path == '\0') {
    State = BuildSimState("", Error);
  } else if (const auto Text = ReadFile(Path)) {
    State = BuildSimState(*Text, Error);
  } else {
    State = FailedState(Error, "cannot read scenario file '" + std::string(Path) + "'");
  }
  if (!Error.empty()) std::fprintf(stderr, "KORVEL sim: %s\n", Error.c_str());
  return State;
}

std::uint64_t RandomSeed() {
  std::random_device Device;
  return (std::uint64_t{Device()} << 32) ^ Device();
}

}  // namespace

TSimAccess AccessSim() {
  TSimLibrary& Sim = Library();
  std::unique_lock Lock(Sim.Mutex);
  if (!Sim.State) Sim.State = StateFromEnvironment();
  return TSimAccess(std::move(Lock), *Sim.State);
}

TSimState BuildSimState(std::string_view ScenarioText, std::string& Error) {
  auto Parsed = ParseScenario(ScenarioText);
  if (!Parsed.Error.empty()) return FailedState(Error, Parsed.Error);
  TSimState State;
  State.Scenario = std::move(Parsed.Scenario);
  const std::string& Path = State.Scenario.StreamPath;
  if (Path.empty()) return State;
  const auto Bytes = ReadFile(Path);
  if (!Bytes) return FailedState(Error, "cannot read stream file '" + Path + "'");
  const auto* First = reinterpret_cast<const std::byte*>(Bytes->data());
  State.StreamBytes = std::make_shared<const std::vector<std::byte>>(First, First + Bytes->size());
  return State;
}

std::optional<TSimState> ReplaceSimState(std::optional<TSimState> State) {
  TSimLibrary& Sim = Library();
  std::lock_guard Lock(Sim.Mutex);
  Sim.State.swap(State);
  return State;
}

TDeliveryPlan MakeDeliveryPlan(const TSimState& State, std::uint32_t ChunkBytes,
                               TBulkCallback Callback) {
  const TScenario& S = State.Scenario;
  const bool Realtime = S.Pace == TPace::Realtime;
  if (State.StreamBytes)
    return {std::make_unique<TStreamSource>(State.StreamBytes), ChunkBytes, Realtime, 1, Callback};
  TSignalGenerator Generator(S.Generator, S.Seed ? *S.Seed : RandomSeed());
  return {std::make_unique<TGeneratorSource>(std::move(Generator)), ChunkBytes, Realtime,
          S.Generator.RecordSpacingUs, Callback};
}
