// What a whole burst amounts to: counts, time span, timestamp gaps and steps back,
// and each lane's minimum, maximum and mean.
#pragma once

#include <array>
#include <cstdint>

#include "format/LogRecord.h"

struct TLaneSummary {
  double Min = 0, Max = 0, Mean = 0;
};

// The counts and the time span of consecutive lines, which a summary and the running
// totals it follows from both hold.
struct TLogCounts {
  std::uint64_t Records = 0;
  // The time column's first and last values; 0 when there is no record.
  std::uint32_t FirstUs = 0, LastUs = 0;
  // Lines whose time is not the previous line's time + 1: gaps, at or after it, and
  // steps back, before it; with the largest step from the previous line's time among
  // each (0 when there is none).
  std::uint64_t Gaps = 0;
  std::int64_t LargestGapUs = 0;
  std::uint64_t StepsBack = 0;
  std::int64_t LargestStepBackUs = 0;
  std::uint64_t Simultaneous = 0;  // lines with the "AB Simultaneous Change" field
};

struct TLogSummary : TLogCounts {
  // Indexed by TLane; meaningful only when Records > 0.
  std::array<TLaneSummary, LaneCount> Lanes{};
};
