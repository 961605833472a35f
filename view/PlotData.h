// What the lanes of the burst view show, free of widgets: per pixel column the
// merged envelope buckets that fall in it, or, zoomed in far enough, the
// records.
#pragma once

#include <array>
#include <bitset>
#include <span>
#include <string_view>
#include <vector>

#include "envelope/Envelope.h"
#include "format/LogRecord.h"
#include "envelope/LogSummary.h"
#include "logread/VelocityLane.h"

enum class TLaneKind { Volts, Count, Logic, Velocity };

constexpr TLaneKind LaneKind(TLane Lane) {
  if (Lane == TLane::ADC0 || Lane == TLane::ADC1) return TLaneKind::Volts;
  return Lane == TLane::Quad ? TLaneKind::Count : TLaneKind::Logic;
}

constexpr TLane LaneAt(std::size_t Index) { return static_cast<TLane>(Index); }

// The view's lanes: the log's, in TLane's order, then the count's velocity.
inline constexpr std::size_t VelocityLane = LaneCount;
inline constexpr std::size_t ViewLaneCount = LaneCount + 1;
inline constexpr std::string_view VelocityLaneName = "Velocity";

constexpr TLaneKind LaneKindAt(std::size_t Index) {
  return Index == VelocityLane ? TLaneKind::Velocity : LaneKind(LaneAt(Index));
}
constexpr std::string_view ViewLaneName(std::size_t Index) {
  return Index == VelocityLane ? VelocityLaneName : LaneNames[Index];
}

// What a lane shows from its bottom to its top.
struct TLaneScale {
  double Min = 0, Max = 1;
};
using TLaneScales = std::array<TLaneScale, ViewLaneCount>;

// The same at any zoom, from what the whole burst reached (Velocity: the velocity
// lane's): volts, counts and velocities get a little room above and below, logic
// lanes are 0 to 1. With a reference burst, from what either reached.
TLaneScales LaneScales(const TLogSummary& Summary, const TVelocitySpan& Velocity = {},
                       const TLogSummary* Reference = nullptr);

// How a lane's scale is chosen: from the whole burst, from what the visible range
// reaches (redone as it changes), or as the user zoomed it.
// The lanes shown, by index: a hidden lane takes no room.
using TShownLanes = std::bitset<ViewLaneCount>;
inline TShownLanes AllLanes() { return TShownLanes().set(); }

enum class TScaleMode { Whole, Visible, Manual };

// One bucket per pixel column of the visible range: a column no record falls in
// is Empty().
using TPlotColumns = std::vector<TEnvelopeBucket>;

// What the columns, or the records of [FromUs, ToUs), reach in each lane.
TEnvelopeBucket ReachedIn(const TPlotColumns* Columns, const std::vector<TLogRecord>* Records, double FromUs,
                          double ToUs);

// Scales for what was reached (Velocity: in the velocity lane), with the same room
// as LaneScales; a lane with nothing reached keeps Fallback's.
TLaneScales ScalesReaching(const TEnvelopeBucket& Reached, const TVelocitySpan& Velocity, const TLaneScales& Fallback);

// Records of [FromUs, ToUs) merged into Count even columns.
TPlotColumns ColumnsOfRecords(std::span<const TLogRecord> Records, double FromUs, double ToUs, std::size_t Count);
