// The sums of a run of raw records' A/D counts and of their squares, exact: the
// measurements' mean, deviation and RMS follow from them without a look at each
// record's volts.
#pragma once

#include <cstddef>
#include <cstdint>

struct TRecordSums {
  std::uint64_t Counts[2] = {}, Squares[2] = {};  // per channel
};

// Count at most 65535, so that the squares' sum fits.
TRecordSums RecordSums(const std::byte* Records, std::uint32_t Count);
