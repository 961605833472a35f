// When a device counts as gone silent, on a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/DeviceSilence.h"

namespace {
using namespace std::chrono_literals;
using TMillis = std::chrono::milliseconds;

class TDeviceSilence : public testing::Test {
 protected:
  // Arms at 10 s on the clock, stamps a buffer at each of Buffers (from the arm)
  // and asks at At.
  std::optional<std::uint32_t> AskAfter(const std::vector<TMillis>& Buffers, TMillis At) {
    const TSteadyClock::time_point Armed = TSteadyClock::time_point(10s);
    Now = Armed;
    Watch.Arm();
    for (const TMillis Buffer : Buffers) Stamps.Stamp(Armed + Buffer);
    Now = Armed + At;
    return Watch.SilentSeconds();
  }

  TSteadyClock::time_point Now;
  TBufferStamps Stamps;
  TSilenceWatch Watch{Stamps, [this] { return Now; }};
};

TEST_F(TDeviceSilence, SilenceIsTwoSecondsOrFourOfTheLongestIntervalInWholeSeconds) {
  const struct {
    const char* Name;
    std::vector<TMillis> Buffers;
    TMillis At;
    std::optional<std::uint32_t> Silent;
  } Cases[] = {
      {"nothing yet, counted from the arm", {}, 1999ms, std::nullopt},
      {"nothing at all for 2 s", {}, 2000ms, 2},
      {"whole seconds are cut, not rounded", {}, 2999ms, 2},
      {"long silent", {}, 75500ms, 75},
      {"fast buffers: 2 s after the last", {100ms, 200ms, 300ms}, 2299ms, std::nullopt},
      {"fast buffers: 2 s reached", {100ms, 200ms, 300ms}, 2300ms, 2},
      {"one second between buffers waits four", {100ms, 1100ms}, 5099ms, std::nullopt},
      {"four intervals reached", {100ms, 1100ms}, 5100ms, 4},
      {"the longest interval counts, not the last", {0ms, 800ms, 900ms}, 4099ms, std::nullopt},
      {"the longest interval reached", {0ms, 800ms, 900ms}, 4100ms, 3},
      {"the wait for the first buffer is no interval", {1500ms, 1600ms}, 3599ms, std::nullopt},
      {"after a late first buffer, 2 s", {1500ms, 1600ms}, 3600ms, 2},
      {"a buffer newer than the question", {100ms, 3000ms}, 2900ms, std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(AskAfter(C.Buffers, C.At), C.Silent) << C.Name;
}

TEST_F(TDeviceSilence, ArmingForgetsThePreviousBurstsBuffers) {
  // A slow device last time: 5 s between buffers would make the next burst wait 20 s.
  Now = TSteadyClock::time_point(1s);
  Watch.Arm();
  Stamps.Stamp(TSteadyClock::time_point(2s));
  Stamps.Stamp(TSteadyClock::time_point(7s));
  EXPECT_EQ(AskAfter({}, 2000ms), 2u);
  EXPECT_EQ(Stamps.Last(), std::nullopt);
  EXPECT_EQ(AskAfter({500ms}, 2499ms), std::nullopt);
  EXPECT_EQ(Stamps.LongestInterval(), TSteadyClock::duration::zero());
}
}  // namespace
