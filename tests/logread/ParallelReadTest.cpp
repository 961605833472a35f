// The log read in parts on several threads against the single pass: cuts that land
// anywhere in a line (on its CR, its LF, its first byte), more parts than lines,
// ranges starting and ending inside parts, a partial last line, a bad line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "envelope/Envelope.h"
#include "logread/EnvelopeChecks.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "envelope/Measurements.h"
#include "logread/LogStreams.h"
#include "format/CsvFormat.h"
#include "MeasureChecks.h"
#include "support/SameMembers.h"

namespace {

struct TRead {
  TReadLogResult Result;
  TEnvelopeSnapshot Snapshot;
  TMeasurements Measurements;
};

TRead Read(const std::string& Path, unsigned Threads, const TTimeRange& Range = {}) {
  TEnvelope Envelope;
  TMeasureBuilder Measure(50);  // a window that the parts' first lines fill
  TReadLogOptions Options;
  Options.Envelope = &Envelope;
  Options.Measure = &Measure;
  Options.Range = Range;
  Options.Threads = Threads;
  Options.MinPartBytes = 1;  // however small the log
  TRead R{ReadLog(Path, Options), {}, {}};
  R.Snapshot = Envelope.Snapshot();
  R.Measurements = Measure.Result();
  return R;
}

// The counts, times and each lane's range (of a summary with records).
void ExpectSameCounts(const TLogSummary& A, const TLogSummary& B) {
  using S = TLogSummary;
  ExpectSameMembers(A, B, &S::Records, &S::FirstUs, &S::LastUs, &S::Gaps, &S::LargestGapUs, &S::StepsBack,
                    &S::LargestStepBackUs, &S::Simultaneous);
  for (std::size_t L = 0; L < LaneCount && A.Records > 0; ++L) {
    EXPECT_EQ(A.Lanes[L].Min, B.Lanes[L].Min) << LaneNames[L];
    EXPECT_EQ(A.Lanes[L].Max, B.Lanes[L].Max) << LaneNames[L];
  }
}

// Everything alike but the last bits of the means.
void ExpectSameRead(const TRead& Single, const TRead& Parts) {
  EXPECT_EQ(Single.Result.Bytes, Parts.Result.Bytes);
  EXPECT_EQ(Single.Result.Cancelled, Parts.Result.Cancelled);
  const TLogSummary &A = Single.Result.Summary, &B = Parts.Result.Summary;
  ExpectSameCounts(A, B);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    EXPECT_NEAR(A.Lanes[L].Mean, B.Lanes[L].Mean, 1e-12 * std::abs(A.Lanes[L].Mean)) << LaneNames[L];
  }
  EXPECT_EQ(Single.Snapshot.Shift, Parts.Snapshot.Shift);
  ASSERT_EQ(Single.Snapshot.Buckets.size(), Parts.Snapshot.Buckets.size());
  for (std::size_t I = 0; I < Single.Snapshot.Buckets.size(); ++I)
    ExpectSameBucket(Single.Snapshot.Buckets[I], Parts.Snapshot.Buckets[I], I);
  ExpectSameMeasurements(Single.Measurements, Parts.Measurements);
}

class ParallelRead : public ::testing::Test {
 protected:
  // 300 lines with gaps (one where a part may start) and lines with the ninth field.
  void SetUp() override { Text = ReplayLog(Path(), RandomStream(300, 1000, 3, {{17, 9}, {150, 40}, {299, 2}})); }
  std::string Path() const { return Dir / "log.csv"; }

  TTempDir Dir;
  std::string Text;
};

TEST_F(ParallelRead, EveryCountOfPartsReadsAsOnePass) {
  const TRead Single = Read(Path(), 1);
  ASSERT_EQ(Single.Result.Summary.Records, 300u);
  ASSERT_GT(Single.Result.Summary.Simultaneous, 0u);
  // From two parts to more than the lines, the cuts fall on every kind of byte.
  for (unsigned Threads = 2; Threads <= 320; Threads += Threads < 64 ? 1 : 64) {
    SCOPED_TRACE(std::to_string(Threads) + " parts");
    ExpectSameRead(Single, Read(Path(), Threads));
  }
}

// Ranges on a longer log: its time column wraps on the device, jumps (ranges start
// and end inside the jumps), and the parts' cuts fall anywhere in the range.
TEST(ParallelReadRanges, EveryRangeReadsAsOnePass) {
  TTempDir Dir;
  const std::string Path = Dir / "log.csv";
  const std::vector<TCsvLine> All =
      CsvLines(ReplayLog(Path, RandomStream(6000, 0x7FFFFFF - 3000, 7, {{250, 30}, {3000, 500}, {5999, 4}})));
  const std::uint32_t Last = All.back().TimeUs, End = LastMicrosecond;
  const struct {
    const char* Name;
    TTimeRange Range;
  } Cases[] = {
      {"whole", {}},
      {"from the start", {0, All[4000].TimeUs}},
      {"to the end", {All[1234].TimeUs, End}},
      {"starting inside a jump", {All[250].TimeUs - 10, All[3500].TimeUs}},
      {"ending inside a jump", {All[100].TimeUs, All[3000].TimeUs - 1}},
      {"across the wrap", {All[2900].TimeUs, All[3100].TimeUs}},
      {"one line", {All[777].TimeUs, All[777].TimeUs}},
      {"none", {All[3000].TimeUs - 100, All[3000].TimeUs - 2}},
      {"after the last line", {Last + 1, End}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRead Single = Read(Path, 1, C.Range);
    for (unsigned Threads : {2u, 3u, 8u, 61u}) {
      SCOPED_TRACE(std::to_string(Threads) + " parts");
      ExpectSameRead(Single, Read(Path, Threads, C.Range));
    }
  }
}

// Time that steps back is no gap: the two are counted apart, by one pass and by parts
// cut at every line, so that each step's two lines also fall in parts of their own.
TEST(ParallelReadStepsBack, GapsAndStepsBackAreCountedApart) {
  const struct {
    const char* Name;
    std::vector<std::uint32_t> Times;
    std::uint64_t Gaps;
    std::int64_t LargestGapUs;
    std::uint64_t StepsBack;
    std::int64_t LargestStepBackUs;
  } Cases[] = {
      {"no step", {0, 1, 2, 3, 4, 5}, 0, 0, 0, 0},
      {"one step back", {0, 1, 2, 3, 4, 5, 2, 3, 4}, 0, 0, 1, 3},
      {"a step back of one", {5, 6, 5, 6}, 0, 0, 1, 1},
      {"several", {10, 11, 12, 5, 6, 30, 31, 8, 9, 10, 2}, 1, 24, 3, 23},
      {"right after a gap", {0, 1, 2, 100, 101, 40, 41}, 1, 98, 1, 61},
      {"back to the trigger", {50000, 50001, 0, 1}, 0, 0, 1, 50001},
      {"a repeated time, no step back", {0, 1, 1, 2}, 1, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    std::string Text(CsvHeader);
    for (const std::uint32_t T : C.Times)
      Text += std::to_string(T) + ",0.5,0.25," + std::to_string(T % 7) + ",1,0,1,0\r\n";
    WriteFile(Dir / "log.csv", Text);
    const TRead Single = Read(Dir / "log.csv", 1);
    const TLogSummary& S = Single.Result.Summary;
    EXPECT_EQ(S.Records, C.Times.size());
    EXPECT_EQ(S.Gaps, C.Gaps);
    EXPECT_EQ(S.LargestGapUs, C.LargestGapUs);
    EXPECT_EQ(S.StepsBack, C.StepsBack);
    EXPECT_EQ(S.LargestStepBackUs, C.LargestStepBackUs);
    for (unsigned Threads = 2; Threads <= C.Times.size() + 1; ++Threads) {
      SCOPED_TRACE(std::to_string(Threads) + " parts");
      ExpectSameRead(Single, Read(Dir / "log.csv", Threads));
    }
  }
}

// What a plain count of Lines finds in Range, in the lines' order: the counts and
// the lanes' ranges (the means are left to the sums' own tests).
TLogSummary PlainSummary(const std::vector<TCsvLine>& Lines, const TTimeRange& Range) {
  TLogSummary S;
  std::optional<std::uint32_t> Previous;
  for (const TCsvLine& L : Lines) {
    if (L.TimeUs < Range.FirstUs || L.TimeUs > Range.LastUs) continue;
    const double Values[LaneCount] = {L.Volts[0],
                                      L.Volts[1],
                                      static_cast<double>(L.Quad),
                                      static_cast<double>(L.Bits & 1),
                                      static_cast<double>((L.Bits >> 1) & 1),
                                      static_cast<double>((L.Bits >> 2) & 1),
                                      static_cast<double>((L.Bits >> 3) & 1)};
    for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
      TLaneSummary& Out = S.Lanes[Lane];
      Out.Min = S.Records == 0 ? Values[Lane] : std::min(Out.Min, Values[Lane]);
      Out.Max = S.Records == 0 ? Values[Lane] : std::max(Out.Max, Values[Lane]);
    }
    if (S.Records++ == 0) S.FirstUs = L.TimeUs;
    S.LastUs = L.TimeUs;
    S.Simultaneous += L.Simultaneous;
    if (Previous && L.TimeUs < *Previous) {
      ++S.StepsBack;
      S.LargestStepBackUs = std::max<std::int64_t>(S.LargestStepBackUs, *Previous - L.TimeUs);
    } else if (Previous && L.TimeUs != *Previous + 1) {
      ++S.Gaps;
      S.LargestGapUs = std::max<std::int64_t>(S.LargestGapUs, L.TimeUs - *Previous);
    }
    Previous = L.TimeUs;
  }
  return S;
}

// A device whose timestamps step back 1.5 ms, and later 0.1 ms: the lines of a range
// lie in several stretches of the log, and are all read, in one pass or in parts.
TEST(ParallelReadRanges, WhereTheTimeStepsBackARangeIsEveryLineInIt) {
  TTempDir Dir;
  const std::string Path = Dir / "log.csv";
  const std::vector<TCsvLine> All =
      CsvLines(ReplayLog(Path, RandomStream(6000, 1000, 11, {{2500, 0u - 1500}, {4000, 300}, {4001, 0u - 100}})));
  const std::uint32_t End = LastMicrosecond;
  const struct {
    const char* Name;
    TTimeRange Range;
  } Cases[] = {
      {"whole", {}},
      {"met twice", {900, 1100}},
      {"from the start", {0, 1000}},
      {"across the step", {2000, 2600}},
      {"one time, two lines", {1200, 1200}},
      {"around the second step", {All[3990].TimeUs, All[4010].TimeUs}},
      {"all but the first line", {1, End}},
      {"none", {All.back().TimeUs + 5000, End}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRead Single = Read(Path, 1, C.Range);
    const TLogSummary Plain = PlainSummary(All, C.Range), &S = Single.Result.Summary;
    ExpectSameCounts(S, Plain);
    EXPECT_EQ(Single.Measurements.Records, Plain.Records);
    for (unsigned Threads : {2u, 3u, 8u, 61u}) {
      SCOPED_TRACE(std::to_string(Threads) + " parts");
      ExpectSameRead(Single, Read(Path, Threads, C.Range));
    }
  }
}

TEST_F(ParallelRead, APartialLastLineIsLeftAsByOnePass) {
  WriteFile(Path(), Text + "123456,0.5,0.2");
  const TRead Single = Read(Path(), 1);
  EXPECT_EQ(Single.Result.Bytes, Text.size());
  for (unsigned Threads : {2u, 3u, 7u, 299u}) ExpectSameRead(Single, Read(Path(), Threads));
}

TEST_F(ParallelRead, ABadLineIsReportedWithItsNumber) {
  const std::vector<TCsvLine> Lines = CsvLines(Text);
  std::string Broken = Text;
  Broken[Lines[211].Offset + 2] = 'x';  // line 213, counting the header
  WriteFile(Path(), Broken);
  for (unsigned Threads : {1u, 2u, 5u, 64u}) {
    try {
      Read(Path(), Threads);
      ADD_FAILURE() << Threads << " threads: no error";
    } catch (const ELogFormatError& E) {
      EXPECT_NE(std::string(E.what()).find("log.csv: line 213: "), std::string::npos) << E.what();
    }
  }
}

TEST_F(ParallelRead, CancelledBeforeItStarts) {
  std::atomic<bool> Cancel{true};
  TReadLogOptions Options;
  Options.Threads = 4;
  Options.MinPartBytes = 1;
  Options.Cancel = &Cancel;
  const TReadLogResult Result = ReadLog(Path(), Options);
  EXPECT_TRUE(Result.Cancelled);
  EXPECT_EQ(Result.Summary.Records, 0u);
}

}  // namespace
