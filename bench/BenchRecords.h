// Realistic contiguous record streams for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "format/Sample.h"

namespace Bench {

inline void Store(std::byte* P, std::uint16_t ADC0, std::uint16_t ADC1, std::uint32_t Status) {
  const std::uint8_t Bytes[8] = {std::uint8_t(ADC0),         std::uint8_t(ADC0 >> 8),   std::uint8_t(ADC1),
                                 std::uint8_t(ADC1 >> 8),    std::uint8_t(Status),      std::uint8_t(Status >> 8),
                                 std::uint8_t(Status >> 16), std::uint8_t(Status >> 24)};
  std::memcpy(P, Bytes, sizeof Bytes);
}

// Random counts, an encoder that turns one way and then the other, now and then A
// and B changing together, D3 toggling; D2 high from record TriggerAt on.
inline std::vector<std::byte> MakeRecords(std::size_t Count, std::size_t TriggerAt, std::uint32_t FirstTime) {
  std::mt19937 Random(42);
  std::vector<std::byte> Records(Count * SampleBytes);
  static constexpr std::uint32_t Forward[4] = {0, 1, 3, 2};
  std::uint32_t Phase = 0, Direction = 1, D3 = 0;
  std::uint32_t Time = FirstTime;
  for (std::size_t K = 0; K < Count; ++K) {
    const std::uint32_t Roll = Random() % 1000;
    if (Roll < 200) Phase = (Phase + Direction) & 3;
    if (Roll == 999) Direction = 4 - Direction;
    if (Roll < 2) Phase ^= 2;  // skips a state: both inputs change
    if (Roll >= 990) D3 ^= 8;
    const std::uint32_t Digital = Forward[Phase] | D3 | (K >= TriggerAt ? 4 : 0);
    Store(&Records[K * SampleBytes], std::uint16_t(Random()), std::uint16_t(Random()),
          ((Time++ & TimestampMask) << 5) | (Digital << 1));
  }
  return Records;
}

}  // namespace Bench
