// The stop sequence without a window: the drain on a thread of its own, and the
// synchronous stop that programs without an event loop use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "acquisition/AcqState.h"
#include "app/BurstStreams.h"
#include "control/Burst.h"
#include "device/sim/SimControl.h"
#include "support/DiskGate.h"
#include "support/TempWorkingDir.h"

namespace {
using namespace BurstStreams;
using namespace std::chrono_literals;

// Keeps what the burst reports for the tests to compare. The members are plain and have no lock,
// so the callbacks must not run on another thread while a test reads them.
class TRecordingListener final : public TBurstListener {
 public:
  void AppendLine(const std::string& Line) override { Lines.push_back(Line); }
  void ShowLogFileName(const std::string& Name) override { FileName = Name; }
  void ShowArmed() override {}
  // Samples the state at the moment of the call, so a test can tell what a status display would
  // have shown then.
  void RefreshStatus() override { StateAtRefresh = ReadAcqState(); }
  void SetRunning(bool R) override { Running = R; }

  std::vector<std::string> Lines;
  std::string FileName;
  TAcqState StateAtRefresh = asWaiting;
  bool Running = false;
};

// Polls once a millisecond and gives up after 20 seconds. It tests the condition before the
// deadline, so one that already holds returns at once. A timeout only returns false; the caller
// has to assert on it.
bool WaitFor(const std::function<bool()>& Condition) {
  for (auto Deadline = std::chrono::steady_clock::now() + 20s; !Condition();) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class TBurstStop : public testing::Test {
 protected:
  // Streams Records after the trigger, fast, for a burst of one second.
  void Arm(int Records) {
    Stream = MakeStream(Records);
    std::ofstream("stream.bin", std::ios::binary) << Stream;
    ASSERT_TRUE(KorvelSimConfigure("stream = stream.bin\npace = fast\nchunk = 65536\n", nullptr));
    DurationMicros = 1000000;
    // Cleared before arming, since a value left by an earlier burst could satisfy the wait below
    // too soon.
    LastTimestamp = 0;
    Burst.Arm(0);
    // Once the last timestamp has arrived, a stop can no longer cut off records, so the tests know
    // the exact log to expect. A failed ASSERT here leaves only Arm, not the test that called it.
    ASSERT_TRUE(WaitFor([&] { return LastTimestamp.load() == LastStreamTimestamp(Stream); }));
  }
  void TearDown() override { KorvelSimConfigure("", nullptr); }

  std::vector<std::string> StoppedLines() const { return {"Starting\u2026", "Started.", "Stopping\u2026", "Stopped."}; }

  // The order matters. Members are destroyed from the last to the first, so Burst goes while the
  // listener it refers to and the working directory still exist.
  TTempWorkingDir Dir;
  TRecordingListener Listener;
  TBurst Burst{Listener};
  std::string Stream;
};

TEST_F(TBurstStop, TheWorkersDrainOnAThreadOfTheirOwn) {
  // Stands before Arm so that the log's first write already meets the closed gate.
  TDiskGate Gate;
  Arm(50000);
  std::atomic<bool> Drained = false;
  Burst.BeginStop(0, [&] { Drained = true; });
  EXPECT_FALSE(Gate.Expired());  // returned without waiting for the disk
  EXPECT_TRUE(Burst.Stopping());
  EXPECT_FALSE(Burst.Running());
  EXPECT_EQ(Listener.Lines, StoppedLines());
  // The burst no longer runs, but the listener is told so only by FinishStop, after the drain.
  EXPECT_TRUE(Listener.Running);
  // Everything, header included, waits behind the stalled first write.
  const std::string Log = ExpectedLog(49999);
  EXPECT_TRUE(WaitFor([&] { return Burst.BytesLeft() == Log.size(); })) << Burst.BytesLeft();
  EXPECT_FALSE(Drained);

  Gate.Open();
  ASSERT_TRUE(WaitFor([&] { return Drained.load(); }));
  EXPECT_EQ(Burst.BytesLeft(), 0u);
  Burst.FinishStop();
  EXPECT_FALSE(Burst.Stopping());
  EXPECT_EQ(Listener.StateAtRefresh, asDone);
  EXPECT_FALSE(Listener.Running);
  EXPECT_EQ(Listener.Lines, StoppedLines());
  EXPECT_EQ(ReadFile(Listener.FileName), Log);
}

TEST_F(TBurstStop, StopReturnsWithTheLogCompleteAndSaysWhyItWasCutShort) {
  Arm(500);
  RequestStop(scDiskTooSlow);  // as the parse worker does past the memory budget
  Burst.Stop(0);
  EXPECT_FALSE(Burst.Running() || Burst.Stopping());
  // The 500 records carry the timestamps 0 to 499 microseconds, so the stop is reported at
  // 0.000499 s. The cause follows the usual four lines.
  std::vector<std::string> Lines = StoppedLines();
  Lines.push_back("The disk is too slow for the data: stopped at 0.000499 s.");
  EXPECT_EQ(Listener.Lines, Lines);
  EXPECT_EQ(ReadFile(Listener.FileName), ExpectedLog(499));
  EXPECT_FALSE(Listener.Running);
}
}  // namespace
