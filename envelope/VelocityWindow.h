// The quadrature count's velocity over a sliding window, exact from a log's lines:
// at a line's time t, (count at t - count at t - W) / W in counts per second, where
// the count at a time is that of the last line at or before it. It is defined from
// the first line's time + W on. Time that steps back starts the window afresh, as a
// gap it is not bridged: the lines before the step say nothing of the time after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline constexpr std::uint32_t DefaultVelocityWindowUs = 1000;

class TVelocityWindow {
 public:
  explicit TVelocityWindow(std::uint32_t WindowUs = DefaultVelocityWindowUs) : FWindowUs(WindowUs) {}

  // Fed lines in order; the velocity at this line's time, once defined.
  std::optional<double> Add(std::uint32_t TimeUs, std::int32_t Count) {
    if (!FLines.empty() && TimeUs < FLines.back().first) [[unlikely]]
      StepBack();
    FLines.emplace_back(TimeUs, Count);
    const std::int64_t Start = std::int64_t{TimeUs} - FWindowUs;
    while (FLines.size() - FFirst >= 2 && FLines[FFirst + 1].first <= Start) ++FFirst;
    if (FFirst >= MinDropped && 2 * FFirst >= FLines.size()) [[unlikely]]
      DropPassed();
    if (FLines[FFirst].first > Start) return std::nullopt;
    return (double(Count) - FLines[FFirst].second) * 1e6 / FWindowUs;
  }
  std::uint32_t WindowUs() const { return FWindowUs; }

 private:
  // Lines that fell out of the window go in bulk, once they are half of those kept:
  // a line is moved at most once on average, and none is freed or allocated alone.
  static constexpr std::size_t MinDropped = 1024;
  void DropPassed();
  void StepBack();

  std::uint32_t FWindowUs;
  // The lines from the last one at or before t - W on are those from FFirst on.
  std::vector<std::pair<std::uint32_t, std::int32_t>> FLines;
  std::size_t FFirst = 0;
};
