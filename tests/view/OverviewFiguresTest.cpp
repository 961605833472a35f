// The readout takes an overview's figures, without a read, only for a range that
// holds every line of the log and only over the window they were measured with.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "view/ReadoutMeasure.h"

namespace {

// Lines from 1000 µs to 5000 µs in 1024 µs buckets (the first from 0 on).
TEnvelopeSnapshot Overview() {
  TEnvelopeSnapshot S;
  S.Shift = 10;
  S.Buckets.resize(5);
  S.Buckets[0].Records = S.Buckets[4].Records = 1;
  S.Summary.Records = 4001;
  S.Summary.FirstUs = 1000;
  S.Summary.LastUs = 5000;
  S.Measured = TWholeMeasurements{DefaultVelocityWindowUs, {}};
  S.Measured->Figures.Records = 4001;
  S.Measured->Figures.Quad.Reversals = 17;
  return S;
}

TEST(OverviewFigures, TakenForARangeThatHoldsEveryLine) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const std::uint32_t W = DefaultVelocityWindowUs;
  struct TCase {
    const char* Name;
    std::function<void(TEnvelopeSnapshot&)> Change;
    TTimeRange Range;
    std::uint32_t WindowUs;
    bool Taken;
  } Cases[] = {
      {"the whole time axis", {}, {}, W, true},
      {"just the lines' times", {}, {1000, 5000}, W, true},
      {"one line short at the start", {}, {1001, 5000}, W, false},
      {"one line short at the end", {}, {1000, 4999}, W, false},
      {"another velocity window", {}, {}, W + 1, false},
      {"no measurements kept", [](TEnvelopeSnapshot& S) { S.Measured.reset(); }, {}, W, false},
      {"measurements of fewer lines", [](TEnvelopeSnapshot& S) { --S.Measured->Figures.Records; }, {}, W, false},
      {"no means kept", [NaN](TEnvelopeSnapshot& S) { S.Summary.Lanes[2].Mean = NaN; }, {}, W, false},
      // Where the time steps back, a line may lie anywhere in the buckets.
      {"steps back, the lines' first and last times",
       [](TEnvelopeSnapshot& S) { S.Summary.StepsBack = 1; },
       {1000, 5000},
       W,
       false},
      {"steps back, the buckets' times", [](TEnvelopeSnapshot& S) { S.Summary.StepsBack = 1; }, {0, 5119}, W, true},
      {"steps back, a bucket short", [](TEnvelopeSnapshot& S) { S.Summary.StepsBack = 1; }, {0, 5118}, W, false},
      {"no line at all",
       [](TEnvelopeSnapshot& S) {
         S = {};
         S.Measured = TWholeMeasurements{};
       },
       {3, 4},
       W,
       true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEnvelopeSnapshot S = Overview();
    if (C.Change) C.Change(S);
    TMeasured Out;
    EXPECT_EQ(C.Taken, TakeOverviewFigures(OverviewFigures(S), C.Range, C.WindowUs, Out));
    EXPECT_EQ(C.Taken, Out.Done());
    if (C.Taken) {
      EXPECT_EQ(S.Summary.Records, Out.Summary->Records);
      EXPECT_EQ(S.Measured->Figures.Quad.Reversals, Out.Measurements->Quad.Reversals);
    }
  }
}

}  // namespace
