// The ranges of a run of raw records, several records per instruction: the burst
// view's envelope reads every logged record a second time, so this must be cheap.
#pragma once

#include <cstddef>
#include <cstdint>

struct TRecordRanges {
  std::uint16_t CountsMin[2], CountsMax[2];  // per channel
  std::uint8_t BitsAnd, BitsOr;              // the digital inputs, D0 in bit 0
};

// Count must not be 0. Takes the widest instructions the processor has.
TRecordRanges RecordRanges(const std::byte* Records, std::uint32_t Count);
// The same on any processor, two records per instruction.
TRecordRanges RecordRangesByPairs(const std::byte* Records, std::uint32_t Count);
