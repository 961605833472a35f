// Measurements fed runs of lines, given by their changes and their counts' sums, as
// the parse worker feeds them, against the same lines fed one by one: runs of every
// length, gaps, steps back, counts that jump both ways (so that the velocity peaks
// where only the count a window earlier changed), bits that change alone and
// together, and runs of one line.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "MeasureChecks.h"
#include "format/Sample.h"

namespace {

struct TRunLines {
  TMeasureRun::TLine First;
  std::vector<TMeasureRun::TLine> Changes;
  std::vector<std::uint16_t> Counts[2];
};

constexpr std::uint8_t RangeCodes[2] = {6, 2};

double Volts(std::uint16_t Counts, int Channel) { return RawToVolts(Counts, RangeCodes[Channel]); }

// Runs from Seed; Changes is the share of lines whose bits or count change.
std::vector<TRunLines> MakeRuns(unsigned Seed, std::size_t RunCount, double Changes) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Share(0, 1);
  std::vector<TRunLines> Runs;
  std::uint32_t TimeUs = 1000;
  std::int32_t Quad = 0;
  std::uint8_t Bits = 0;
  for (std::size_t R = 0; R < RunCount; ++R) {
    const double Jump = Share(Random);
    if (Jump < 0.1)
      TimeUs -= std::min<std::uint32_t>(TimeUs, Random() % 300);  // a step back
    else if (Jump < 0.3)
      TimeUs += Random() % 200;  // a gap
    const std::uint32_t Count = 1 + Random() % (R % 3 == 0 ? 3 : 400);
    TRunLines Run;
    for (std::uint32_t K = 0; K < Count; ++K, ++TimeUs) {
      if (K > 0 && Share(Random) < Changes) {
        Bits ^= static_cast<std::uint8_t>(1 + Random() % 15);
        // Mostly a step; now and then a jump, so that a window's change outweighs it.
        Quad += Share(Random) < 0.2 ? static_cast<std::int32_t>(Random() % 41) - 20 : (Random() % 2 ? 1 : -1);
        Run.Changes.push_back({TimeUs, Quad, Bits});
      } else if (K == 0) {
        Run.First = {TimeUs, Quad, Bits};
      }
      for (auto& Counts : Run.Counts) Counts.push_back(static_cast<std::uint16_t>(Random()));
    }
    Runs.push_back(std::move(Run));
  }
  return Runs;
}

TMeasurements ByLines(const std::vector<TRunLines>& Runs, std::uint32_t WindowUs) {
  TMeasureBuilder B(WindowUs);
  for (const TRunLines& Run : Runs) {
    TMeasureRun::TLine Line = Run.First;
    std::size_t Next = 0;
    for (std::size_t K = 0; K < Run.Counts[0].size(); ++K) {
      const std::uint32_t TimeUs = Run.First.TimeUs + static_cast<std::uint32_t>(K);
      if (Next < Run.Changes.size() && Run.Changes[Next].TimeUs == TimeUs) Line = Run.Changes[Next++];
      TLogRecord R;
      R.TimeUs = TimeUs;
      R.Quad = Line.Quad;
      R.Bits = Line.Bits;
      for (int Channel = 0; Channel < 2; ++Channel) R.Volts[Channel] = Volts(Run.Counts[Channel][K], Channel);
      B.Add(R);
    }
  }
  return B.Result();
}

TMeasurements ByRuns(const std::vector<TRunLines>& Runs, std::uint32_t WindowUs) {
  TMeasureBuilder B(WindowUs);
  for (const TRunLines& Lines : Runs) {
    TMeasureRun Run;
    Run.Count = static_cast<std::uint32_t>(Lines.Counts[0].size());
    Run.First = Lines.First;
    Run.Changes = Lines.Changes;
    for (int Channel = 0; Channel < 2; ++Channel) {
      TMeasureRun::TCounts& C = Run.Analog[Channel];
      for (const std::uint16_t Count : Lines.Counts[Channel]) {
        C.Sum += Count;
        C.Squares += std::uint64_t{Count} * Count;
      }
      C.Offset = Volts(0, Channel);
      C.Scale = Volts(1, Channel) - C.Offset;
    }
    B.Add(Run);
  }
  return B.Result();
}

TEST(MeasureRuns, RunsGiveWhatTheirLinesGive) {
  for (const double Changes : {0.0, 0.02, 0.2, 0.9})
    for (const std::uint32_t WindowUs : {1u, 7u, 40u, 1000u})
      for (unsigned Seed = 1; Seed <= 4; ++Seed) {
        SCOPED_TRACE(testing::Message() << "changes " << Changes << ", window " << WindowUs << ", seed " << Seed);
        const std::vector<TRunLines> Runs = MakeRuns(Seed, 300, Changes);
        ExpectSameMeasurements(ByLines(Runs, WindowUs), ByRuns(Runs, WindowUs));
      }
}

TRunLines Flat(TMeasureRun::TLine First, std::vector<TMeasureRun::TLine> Changes, std::size_t Count) {
  TRunLines Run{First, std::move(Changes), {}};
  for (auto& Counts : Run.Counts) Counts.assign(Count, 7);
  return Run;
}

// Lines where the velocity takes a value that no change of a run brings: where the
// count a window earlier changed, where the window first fills, and after a step back
// to before the end of the run before it, which starts the window afresh.
TEST(MeasureRuns, TheVelocityPeaksWhereNoLineChanges) {
  struct TCase {
    const char* Name;
    std::vector<TRunLines> Runs;
    double Peak;
  } Cases[] = {
      {"the count a window earlier fell", {Flat({0, 0, 0}, {{50, -3, 1}, {55, 5, 0}}, 100)}, 8e5},
      {"the window fills", {Flat({0, 0, 0}, {{3, 5, 1}}, 30)}, 5e5},
      {"a step back", {Flat({100, 0, 0}, {{105, 4, 1}}, 50), Flat({120, -10, 1}, {{122, -20, 0}}, 30)}, -1e6},
  };
  constexpr std::uint32_t WindowUs = 10;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TMeasurements Lines = ByLines(C.Runs, WindowUs);
    ASSERT_TRUE(Lines.Quad.PeakVelocity);
    EXPECT_EQ(C.Peak, *Lines.Quad.PeakVelocity);
    ExpectSameMeasurements(Lines, ByRuns(C.Runs, WindowUs));
  }
}

}  // namespace
