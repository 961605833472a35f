// When a writer puts what it wrote on stable storage during a burst: at least once a
// second while something written is not there yet, so that a power cut takes at most
// about the last second of the log, and never while nothing was written since.
#pragma once

#include <chrono>
#include <optional>

class TSyncPace {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds Interval{1000};

  explicit TSyncPace(TClock::time_point Now) : FSynced(Now) {}

  // Something reached the file.
  void Written() { FDirty = true; }
  // Whether a sync is due now.
  bool Due(TClock::time_point Now) const { return FDirty && Now - FSynced >= Interval; }
  // How long the writer may wait for its next text before a sync is due; none while
  // everything written is synced.
  std::optional<std::chrono::milliseconds> WaitLimit(TClock::time_point Now) const;
  void Synced(TClock::time_point Now) {
    FSynced = Now;
    FDirty = false;
  }

 private:
  TClock::time_point FSynced;
  bool FDirty = false;
};
