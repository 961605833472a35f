// What the device tests share: a recorder behind the context-free data callback, a
// temporary file, a reader of this process's counters, and a fixture that puts the
// simulated library back to its defaults.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "device/KorvelApi.h"
#include "device/sim/SimControl.h"
#include "support/Environment.h"
#include "support/TempDir.h"

// Everything delivered to RecordDelivery, in order. The callback takes no context,
// so one recorder at a time is installed in TDeliveryRecorder::Current.
class TDeliveryRecorder {
 public:
  using TClock = std::chrono::steady_clock;

  TDeliveryRecorder() { Current = this; }
  ~TDeliveryRecorder() { Current = nullptr; }

  static void KORVEL_CALL RecordDelivery(std::uint8_t* Buffer, std::uint32_t Count) { Current->Record(Buffer, Count); }

  // Waits until at least Count bytes arrived; false if they do not come at all.
  bool WaitForBytes(std::size_t Count) {
    std::unique_lock Lock(FMutex);
    return FArrived.wait_for(Lock, std::chrono::seconds(10), [&] { return Bytes.size() >= Count; });
  }

  // Set right after the end call returned; a callback seen later is a broken promise.
  void MarkEnded() { FEnded = true; }

  std::chrono::milliseconds Hold{0};  // how long each call keeps the device waiting
  std::atomic<bool> Overlapped = false, CalledAfterEnd = false;
  std::atomic<int> Inside = 0;
  // Read only once the delivery has ended.
  std::vector<std::uint8_t> Bytes;
  std::vector<std::uint32_t> Counts;
  std::vector<TClock::time_point> Times;
  std::set<const std::uint8_t*> Buffers;
  std::set<std::thread::id> Threads;

 private:
  void Record(const std::uint8_t* Buffer, std::uint32_t Count) {
    if (FEnded) CalledAfterEnd = true;
    if (Inside.fetch_add(1) != 0) Overlapped = true;
    {
      std::lock_guard Lock(FMutex);
      Bytes.insert(Bytes.end(), Buffer, Buffer + Count);
      Counts.push_back(Count);
      Times.push_back(TClock::now());
      Buffers.insert(Buffer);
      Threads.insert(std::this_thread::get_id());
    }
    FArrived.notify_all();
    std::this_thread::sleep_for(Hold);
    Inside.fetch_sub(1);
  }

  static inline TDeliveryRecorder* Current = nullptr;
  std::mutex FMutex;
  std::condition_variable FArrived;
  std::atomic<bool> FEnded = false;
};

// A file in a temporary directory of its own, removed with the object.
class TTempFile {
 public:
  TTempFile(const std::string& Name, const std::string& Content) : FPath(FDir.Path() / Name) {
    WriteFile(FPath, Content);
  }
  std::string Path() const { return FPath.string(); }

 private:
  TTempDir FDir;
  std::filesystem::path FPath;
};

struct TQuery {
  std::uint32_t Result, ProductId, NameSize;
  std::string Name;
};

// Queries with a name buffer of the given size, filled with 'x' to show what is written.
inline TQuery Query(std::int32_t Index, std::uint32_t BufferSize = 256) {
  TQuery Out{0, 0xFFFF, BufferSize, std::string(256, 'x')};
  Out.Result = QueryDeviceInfo(Index, &Out.ProductId, &Out.NameSize, Out.Name.data(), nullptr, nullptr);
  Out.Name.erase(Out.Name.find_last_not_of('x') + 1);
  return Out;
}

// Every test starts and ends with the defaults, no scenario variable and no delivery.
class TSimTest : public testing::Test {
 protected:
  void SetUp() override { Configure(""); }
  void TearDown() override {
    UnsetEnv("KORVEL_SIM_SCENARIO");
    KorvelSimConfigure("", nullptr);
  }
  static void Configure(const std::string& Scenario) {
    std::string Error;
    ASSERT_TRUE(KorvelSimConfigure(Scenario, &Error)) << Error;
  }
};
