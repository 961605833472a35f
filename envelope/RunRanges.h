// The ranges of a run of records as a producer of an envelope gathered them, from
// log lines or raw records alike: what a bucket and the totals take of them.
#pragma once

#include <cstdint>

#include "envelope/Envelope.h"

struct TRunRanges {
  std::uint64_t Records = 0, Simultaneous = 0;  // within a bucket's counts, for Bucket()
  std::uint32_t FirstUs = 0, LastUs = 0;
  std::int32_t QuadMin = 0, QuadMax = 0, LastQuad = 0;
  std::uint8_t BitsAnd = 0xF, BitsOr = 0;
  double VoltsMin[2] = {}, VoltsMax[2] = {};  // as read: the totals keep them, a bucket as floats

  TEnvelopeBucket Bucket() const;
  // The counts, the times and each lane's range; the sums are left as they are.
  void SetTotals(TEnvelopeTotals& T) const;
};
