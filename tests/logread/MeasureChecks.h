// Measurements held to each other: everything countable exactly, the figures from
// sums (RMS, deviation) up to their last bits, which depend on the order of adding.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "envelope/Measurements.h"
#include "support/SameMembers.h"

inline void ExpectSamePulses(const TPulseWidths& A, const TPulseWidths& B) {
  EXPECT_EQ(A.ShortestUs, B.ShortestUs);
  EXPECT_EQ(A.LongestUs, B.LongestUs);
}

inline void ExpectSameMeasurements(const TMeasurements& A, const TMeasurements& B) {
  ASSERT_EQ(A.Records, B.Records);
  for (std::size_t Channel = 0; Channel < A.Analog.size(); ++Channel) {
    EXPECT_NEAR(A.Analog[Channel].Rms, B.Analog[Channel].Rms, 1e-12 * A.Analog[Channel].Rms) << "A/D " << Channel;
    EXPECT_NEAR(A.Analog[Channel].Std, B.Analog[Channel].Std, 1e-12 * A.Analog[Channel].Std) << "A/D " << Channel;
  }
  for (std::size_t D = 0; D < A.Digital.size(); ++D) {
    SCOPED_TRACE(testing::Message() << "D" << D);
    const TDigitalFigures &X = A.Digital[D], &Y = B.Digital[D];
    // The frequency from counts and times alone: to the bit.
    ExpectSameMembers(X, Y, &TDigitalFigures::Rising, &TDigitalFigures::Falling, &TDigitalFigures::FrequencyHz,
                      &TDigitalFigures::Duty);
    ExpectSamePulses(X.High, Y.High);
    ExpectSamePulses(X.Low, Y.Low);
  }
  using Q = TQuadFigures;
  ExpectSameMembers(A.Quad, B.Quad, &Q::Start, &Q::End, &Q::Delta, &Q::Velocity, &Q::Reversals, &Q::PeakVelocity);
}
