// Measurements built in stretches and appended in order against one pass over the
// same lines: cuts on every line (so on edges, inside pulses, on reversals, at gaps,
// inside the velocity window's first fill), stretches shorter than that window, and
// empty stretches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeasureChecks.h"
#include "logread/LogStreams.h"

namespace {

constexpr std::uint32_t WindowUs = 40;

std::vector<TLogRecord> Records(const std::vector<TCsvLine>& Lines) {
  std::vector<TLogRecord> Out;
  for (const TCsvLine& L : Lines) {
    TLogRecord R;
    R.TimeUs = L.TimeUs;
    R.Volts[0] = L.Volts[0];
    R.Volts[1] = L.Volts[1];
    R.Quad = L.Quad;
    R.Bits = static_cast<std::uint8_t>(L.Bits);
    R.Simultaneous = L.Simultaneous;
    Out.push_back(R);
  }
  return Out;
}

// The lines in stretches that end at Cuts (ascending), each its own builder.
TMeasurements Appended(const std::vector<TLogRecord>& All, const std::vector<std::size_t>& Cuts) {
  TMeasureBuilder Whole(WindowUs);
  std::size_t Begin = 0;
  for (std::size_t I = 0; I <= Cuts.size(); ++I) {
    const std::size_t End = I < Cuts.size() ? Cuts[I] : All.size();
    TMeasureBuilder Part(WindowUs);
    for (std::size_t K = Begin; K < End; ++K) Part.Add(All[K]);
    Whole.Append(Part);
    Begin = End;
  }
  return Whole.Result();
}

std::vector<std::size_t> Every(std::size_t Lines, std::size_t Step) {
  std::vector<std::size_t> Cuts;
  for (std::size_t K = Step; K < Lines; K += Step) Cuts.push_back(K);
  return Cuts;
}

class MeasureAppend : public ::testing::Test {
 protected:
  // Times from just before the device counter's wrap, with gaps (one longer than
  // the window) and a repeated time; the encoder reversing now and then; D3 in
  // pulses of 100 lines; lines with the ninth field.
  void SetUp() override {
    All = Records(CsvLines(ReplayLog(
        Dir / "log.csv", RandomStream(2000, 0x7FFFFFF - 700, 5, {{90, 7}, {700, 1000}, {1201, 0}, {1650, 3}}))));
    ASSERT_EQ(2000u, All.size());
    TMeasureBuilder One(WindowUs);
    for (const TLogRecord& R : All) One.Add(R);
    Single = One.Result();
    ASSERT_GT(Single.Quad.Reversals, 10u);
    ASSERT_GT(Single.Digital[3].Rising, 2u);
    ASSERT_TRUE(Single.Quad.PeakVelocity);
  }

  TTempDir Dir;
  std::vector<TLogRecord> All;
  TMeasurements Single;
};

TEST_F(MeasureAppend, TwoStretchesCutAtEveryLine) {
  for (std::size_t Cut = 0; Cut <= All.size(); ++Cut) {
    SCOPED_TRACE(testing::Message() << "cut before line " << Cut);
    ExpectSameMeasurements(Single, Appended(All, {Cut}));
    if (HasFailure()) return;
  }
}

TEST_F(MeasureAppend, ManyStretches) {
  const struct {
    const char* Name;
    std::vector<std::size_t> Cuts;
  } Cases[] = {
      {"every line its own", Every(All.size(), 1)},
      {"shorter than the window", Every(All.size(), 7)},
      {"about the window", Every(All.size(), 41)},
      {"empty ones between", {0, 0, 100, 100, 100, 101, 1999, 2000, 2000}},
      {"around the gaps and the repeated time", {89, 90, 91, 699, 700, 701, 1200, 1201, 1202}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectSameMeasurements(Single, Appended(All, C.Cuts));
  }
}

}  // namespace
