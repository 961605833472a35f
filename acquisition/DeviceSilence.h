// When a device counts as gone silent: the data callback stamps the steady clock's
// time of each buffer, and whoever watches the burst asks, now and then, how long
// nothing has come.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

using TSteadyClock = std::chrono::steady_clock;

// The newest buffer's time and the longest interval between two buffers since the
// arm. One writer, the data callback; read by any thread, each value on its own.
class TBufferStamps {
 public:
  // Before the start call, while no callback runs.
  void Reset();
  // Cheap enough for every buffer: relaxed atomics only.
  void Stamp(TSteadyClock::time_point At);
  std::optional<TSteadyClock::time_point> Last() const;
  TSteadyClock::duration LongestInterval() const;

 private:
  static constexpr std::int64_t None = std::numeric_limits<std::int64_t>::min();
  std::atomic<std::int64_t> FLast{None};  // ticks of the steady clock
  std::atomic<std::int64_t> FLongest{0};
};

// What the data callback stamps.
extern TBufferStamps BufferStamps;

// No buffer for this long means silence, however slow the device's pace so far.
inline constexpr std::chrono::seconds ShortestSilence{2};
inline constexpr int SilenceIntervals = 4;

// Whole seconds without data once they count as silence, else none. Silent is the
// time since the last buffer (since the arm before the first).
std::optional<std::uint32_t> SilentSeconds(TSteadyClock::duration Silent, TSteadyClock::duration LongestInterval);

class TSilenceWatch {
 public:
  using TNow = std::function<TSteadyClock::time_point()>;

  explicit TSilenceWatch(TBufferStamps& Stamps = BufferStamps, TNow Now = TSteadyClock::now)
      : FStamps(Stamps), FNow(std::move(Now)) {}
  // At the arm, before the start call: forgets the previous burst's buffers and
  // counts the silence from now until the first buffer.
  void Arm();
  // The silence so far, in whole seconds, when it counts as the device gone silent.
  std::optional<std::uint32_t> SilentSeconds() const;

 private:
  TBufferStamps& FStamps;
  TNow FNow;
  TSteadyClock::time_point FArmedAt;
};
