// One data line of a log, as numbers, and the lanes the view and the summary show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// The latest time a line can carry: a range up to it runs to the end of the log.
inline constexpr std::uint32_t LastMicrosecond = std::numeric_limits<std::uint32_t>::max();

// The value columns of a log, in the header's order after the time column.
enum class TLane : std::uint8_t { ADC0, ADC1, Quad, D0, D1, D2, D3 };
inline constexpr std::size_t LaneCount = 7;

// The header's names of the lanes (plain ASCII, so also UTF-8).
inline constexpr std::array<std::string_view, LaneCount> LaneNames = {"A/D 0", "A/D 1", "Quad", "D0", "D1", "D2", "D3"};

struct TLogRecord {
  std::uint32_t TimeUs = 0;  // microseconds since the trigger
  double Volts[2] = {};      // A/D 0, A/D 1
  std::int32_t Quad = 0;
  std::uint8_t Bits = 0;  // D0 is bit 0, D3 bit 3
  bool Simultaneous = false;

  double Value(TLane Lane) const;
};

// A lane's value from the parts that hold it: a line's, or one side of a range of
// lines (volts as stored there, the count, the digital bits).
template <typename TVolts>
double LaneValueOf(TLane Lane, const TVolts (&Volts)[2], std::int32_t Quad, std::uint8_t Bits) {
  switch (Lane) {
    case TLane::ADC0:
      return Volts[0];
    case TLane::ADC1:
      return Volts[1];
    case TLane::Quad:
      return Quad;
    default:
      return (Bits >> (static_cast<int>(Lane) - static_cast<int>(TLane::D0))) & 1;
  }
}

inline double TLogRecord::Value(TLane Lane) const { return LaneValueOf(Lane, Volts, Quad, Bits); }
