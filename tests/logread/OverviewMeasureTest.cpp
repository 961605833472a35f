// The measurements that come with a log's overview, from the one pass that builds
// its envelope, from the cache, and from the parse worker during a burst, against a
// fresh reading of the log: with gaps, lines with the ninth field, the device's time
// wrapping and time that steps back, read whole and in parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeasureChecks.h"
#include "envelope/Envelope.h"
#include "format/CsvFormat.h"
#include "logread/EnvelopeCache.h"
#include "logread/LogOverview.h"
#include "logread/LogStreams.h"
#include "logread/MeasurementWords.h"

namespace {

struct TFresh {
  TLogSummary Summary;
  TMeasurements Measurements;
};

TFresh ReadFresh(const std::string& Path) {
  TMeasureBuilder Measure;
  TReadLogOptions Options;
  Options.Measure = &Measure;
  const TReadLogResult Result = ReadLog(Path, Options);
  return {Result.Summary, Measure.Result()};
}

// Every figure; the means up to the last bits of their sums.
void ExpectFigures(const TFresh& Fresh, const TEnvelopeSnapshot& S) {
  const TLogSummary &A = Fresh.Summary, &B = S.Summary;
  EXPECT_EQ(A.Records, B.Records);
  EXPECT_EQ(A.FirstUs, B.FirstUs);
  EXPECT_EQ(A.LastUs, B.LastUs);
  EXPECT_EQ(A.Gaps, B.Gaps);
  EXPECT_EQ(A.LargestGapUs, B.LargestGapUs);
  EXPECT_EQ(A.StepsBack, B.StepsBack);
  EXPECT_EQ(A.LargestStepBackUs, B.LargestStepBackUs);
  EXPECT_EQ(A.Simultaneous, B.Simultaneous);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    SCOPED_TRACE(std::string(LaneNames[L]));
    EXPECT_NEAR(A.Lanes[L].Min, B.Lanes[L].Min, 1e-14);  // the log's 15 digits against the counts' volts
    EXPECT_NEAR(A.Lanes[L].Max, B.Lanes[L].Max, 1e-14);
    EXPECT_NEAR(A.Lanes[L].Mean, B.Lanes[L].Mean, 1e-12 * std::max(1.0, std::abs(A.Lanes[L].Max)));
  }
  ASSERT_TRUE(S.Measured);
  EXPECT_EQ(DefaultVelocityWindowUs, S.Measured->VelocityWindowUs);
  ExpectSameMeasurements(Fresh.Measurements, S.Measured->Figures);
}

struct TStreamCase {
  const char* Name;
  std::vector<TStreamRecord> Stream;
};

std::vector<TStreamCase> StreamCases() {
  return {
      {"gaps and the ninth field", RandomStream(3000, 1000, 3, {{17, 9}, {150, 40}, {2999, 2}})},
      {"the time wrapping", RandomStream(5000, 0x7FFFFFF - 700, 5, {{90, 7}, {700, 1500}, {1201, 0}, {1650, 3}})},
      {"a gap longer than the window", RandomStream(4000, 0, 7, {{1000, 5000}, {3000, 1}})},
  };
}

class OverviewMeasure : public ::testing::Test {
 protected:
  TLogOverview Open(const std::string& Path, unsigned Threads) {
    TReadLogOptions Options;
    Options.Threads = Threads;
    Options.MinPartBytes = 1;  // however small the log
    return ReadLogOverview(Path, Options, Cache);
  }

  TTempDir Dir;
  TEnvelopeCache Cache{Dir.Path() / "cache"};
};

TEST_F(OverviewMeasure, TheOverviewsFiguresAreTheLogsFromItsPassAndFromTheCache) {
  for (const TStreamCase& C : StreamCases())
    for (const unsigned Threads : {1u, 3u, 8u}) {
      SCOPED_TRACE(testing::Message() << C.Name << ", " << Threads << " parts");
      const std::string Path = Dir / (std::to_string(Threads) + ".csv");
      ReplayLog(Path, C.Stream);
      const TFresh Fresh = ReadFresh(Path);
      const TLogOverview First = Open(Path, Threads);
      ASSERT_FALSE(First.Cached);
      ExpectFigures(Fresh, First.Snapshot);
      const TLogOverview Again = Open(Path, Threads);
      ASSERT_TRUE(Again.Cached);
      ASSERT_TRUE(Again.Snapshot.Measured);
      EXPECT_EQ(MeasurementWords(*First.Snapshot.Measured), MeasurementWords(*Again.Snapshot.Measured));
    }
}

// Steps back, where the window starts afresh, cut into parts at every line.
TEST_F(OverviewMeasure, TimeThatStepsBackIsMeasuredAsOnePassMeasuresIt) {
  std::string Text(CsvHeader);
  std::uint32_t Quad = 0;
  for (const std::uint32_t T : {10u, 11u, 12u, 5u, 6u, 30u, 31u, 1500u, 1501u, 8u, 9u, 10u, 2u, 2600u, 2601u}) {
    Quad += T % 3;
    Text += std::to_string(T) + ",0.5,0.25," + std::to_string(Quad) + ",1,0," + std::to_string(T % 2) + ",0\r\n";
  }
  const std::string Path = Dir / "steps.csv";
  WriteFile(Path, Text);
  const TFresh Fresh = ReadFresh(Path);
  ASSERT_GT(Fresh.Summary.StepsBack, 0u);
  ASSERT_TRUE(Fresh.Measurements.Quad.PeakVelocity);
  for (unsigned Threads = 1; Threads <= 16; ++Threads) {
    SCOPED_TRACE(std::to_string(Threads) + " parts");
    std::filesystem::remove_all(Dir.Path() / "cache");
    ExpectFigures(Fresh, Open(Path, Threads).Snapshot);
  }
}

// What the worker measured while it logged is what a reading of its log gives.
TEST_F(OverviewMeasure, TheWorkersFiguresAreThoseOfItsLog) {
  for (const TStreamCase& C : StreamCases()) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Dir / "live.csv";
    TEnvelope Live;
    ReplayLog(Path, C.Stream, &Live);
    ExpectFigures(ReadFresh(Path), Live.Snapshot());
  }
}

}  // namespace
