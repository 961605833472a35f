// Envelope buckets compared field by field, for the envelope's and the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "envelope/Envelope.h"

inline void ExpectSameBucket(const TEnvelopeBucket& Expected, const TEnvelopeBucket& Actual, std::size_t Index) {
  SCOPED_TRACE("bucket " + std::to_string(Index));
  ASSERT_EQ(Expected.Records, Actual.Records);
  if (Expected.Records == 0) return;
  EXPECT_EQ(Expected.Simultaneous, Actual.Simultaneous);
  for (int C = 0; C < 2; ++C) {
    EXPECT_EQ(Expected.VoltsMin[C], Actual.VoltsMin[C]);
    EXPECT_EQ(Expected.VoltsMax[C], Actual.VoltsMax[C]);
  }
  EXPECT_EQ(Expected.QuadMin, Actual.QuadMin);
  EXPECT_EQ(Expected.QuadMax, Actual.QuadMax);
  EXPECT_EQ(Expected.BitsAnd, Actual.BitsAnd);
  EXPECT_EQ(Expected.BitsOr, Actual.BitsOr);
  EXPECT_EQ(Expected.LastUs, Actual.LastUs);
  EXPECT_EQ(Expected.LastQuad, Actual.LastQuad);
}
