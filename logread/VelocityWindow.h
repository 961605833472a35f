// The quadrature count's velocity over a sliding window, exact from a log's lines:
// at a line's time t, (count at t - count at t - W) / W in counts per second, where
// the count at a time is that of the last line at or before it. It is defined from
// the first line's time + W on.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

inline constexpr std::uint32_t DefaultVelocityWindowUs = 1000;

class TVelocityWindow {
 public:
  explicit TVelocityWindow(std::uint32_t WindowUs = DefaultVelocityWindowUs) : FWindowUs(WindowUs) {}

  // Fed lines in order; the velocity at this line's time, once defined.
  std::optional<double> Add(std::uint32_t TimeUs, std::int32_t Count);
  std::uint32_t WindowUs() const { return FWindowUs; }

 private:
  std::uint32_t FWindowUs;
  // The lines from the last one at or before t - W on.
  std::deque<std::pair<std::uint32_t, std::int32_t>> FLines;
};
