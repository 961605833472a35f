#include "logread/VelocityLane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "logread/EnvelopeBuilder.h"
#include "logread/LogStreams.h"

namespace {

constexpr double Speed = 250000;  // one count every 4 µs
constexpr std::uint32_t StepUs = 4;

// The encoder stepping one count every 4 records, one record a microsecond from the
// trigger on, forward until ReverseUs and backward after it.
std::vector<TStreamRecord> EncoderStream(std::uint32_t Records, std::uint32_t ReverseUs) {
  std::vector<TStreamRecord> Out;
  Out.push_back({0, 0, Gray[0], 999});  // before the trigger
  std::uint32_t Phase = 0;
  for (std::uint32_t K = 0; K < Records; ++K) {
    if (K > 0 && K % StepUs == 0) Phase += K <= ReverseUs ? 1 : -1;
    Out.push_back({0, 0, Gray[Phase & 3] | D2, 1000 + K});
  }
  return Out;
}

std::vector<TLogRecord> RecordsOf(const std::string& Text) {
  std::vector<TLogRecord> Out;
  for (const TCsvLine& L : CsvLines(Text)) Out.push_back({L.TimeUs, {L.Volts[0], L.Volts[1]}, L.Quad, 0, false});
  return Out;
}

// The log of the stream and the envelope that the parse worker built as it wrote it.
struct TBurst {
  TBurst(std::uint32_t Records, std::uint32_t ReverseUs) {
    Lines = RecordsOf(ReplayLog(Dir / "log.csv", EncoderStream(Records, ReverseUs), &Envelope));
    Snapshot = Envelope.Snapshot();
  }
  TTempDir Dir;
  TEnvelope Envelope;
  std::vector<TLogRecord> Lines;  // the log's, as records
  TEnvelopeSnapshot Snapshot;
};

// The read-back envelope of Records in buckets of 2^Shift µs.
TEnvelopeSnapshot ReadBack(const std::vector<TLogRecord>& Records, std::uint32_t Shift) {
  TEnvelope Envelope;
  Envelope.ExpectLastTime(Records.back().TimeUs, (Records.back().TimeUs >> Shift) + 1);
  TEnvelopeBuilder Builder(Envelope);
  for (const TLogRecord& R : Records) Builder.Add(R);
  Builder.Publish();
  TEnvelopeSnapshot S = Envelope.Snapshot();
  EXPECT_EQ(Shift, S.Shift);
  return S;
}

// From the first whole window on, both the exact lane and the overview read the
// encoder's speed, whatever the window and the buckets' width (narrower or wider
// than the window).
TEST(VelocityLane, AConstantSpeedReadsItsCountsPerSecond) {
  TBurst Burst(200000, 1u << 30);
  const auto& Records = Burst.Lines;
  ASSERT_EQ(Records.back().Quad, 49999);
  struct TCase {
    std::uint32_t Shift, WindowUs;
  } Cases[] = {{0, 1000}, {4, 1000}, {8, 100}, {12, 1000}, {8, 20000}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE("buckets of 2^" + std::to_string(Case.Shift) + " µs, window " + std::to_string(Case.WindowUs));
    const std::vector<double> Exact = RecordVelocities(Records, Case.WindowUs);
    for (std::size_t I = 0; I < Records.size(); ++I) {
      if (Records[I].TimeUs < Case.WindowUs) {
        ASSERT_TRUE(std::isnan(Exact[I])) << I;
      } else {
        ASSERT_EQ(Speed, Exact[I]) << I;
      }
    }
    const TEnvelopeSnapshot S = ReadBack(Records, Case.Shift);
    const TVelocityColumns Columns = VelocityColumns(S, Case.WindowUs, 0, 200000, 500);
    const double Width = S.BucketWidthUs();
    for (std::size_t C = 0; C < Columns.size(); ++C) {
      const double ColumnUs = 400.0 * C;
      if (ColumnUs < Case.WindowUs + 2 * Width) continue;  // a window and a bucket from the first line
      EXPECT_EQ(Speed, Columns[C].Min) << C;
      EXPECT_EQ(Speed, Columns[C].Max) << C;
    }
    // Defined once a bucket ended a window before.
    const std::vector<double> Buckets = BucketVelocities(S, Case.WindowUs, 0, S.Buckets.size());
    for (std::size_t K = 0; K < Buckets.size(); ++K)
      EXPECT_EQ(S.Buckets[K].LastUs < Case.WindowUs + S.Buckets[0].LastUs, std::isnan(Buckets[K])) << K;
  }
}

// Forward, then backward at the same speed: the exact velocity crosses zero half a
// window after the reversal; the overview of the parse worker's envelope (there
// at "Done.") within half a bucket more, and equals the exact one wherever its span
// lies on one side of the reversal.
TEST(VelocityLane, AReversalChangesTheSignAtTheRightTime) {
  constexpr std::uint32_t ReverseUs = 100000, WindowUs = 1000;
  TBurst Burst(200000, ReverseUs);
  const auto& Records = Burst.Lines;
  const TEnvelopeSnapshot& S = Burst.Snapshot;
  ASSERT_EQ(8u, S.Shift);
  const std::uint32_t Width = S.BucketWidthUs();
  const std::vector<double> Exact = RecordVelocities(Records, WindowUs);
  const double Cross = ReverseUs + WindowUs / 2.0;
  for (std::size_t I = 0; I < Records.size(); ++I) {
    const double T = Records[I].TimeUs;
    if (T >= WindowUs && T + StepUs < Cross) {
      ASSERT_GT(Exact[I], 0) << T;
    }
    if (T > Cross + StepUs) {
      ASSERT_LT(Exact[I], 0) << T;
    }
  }
  const std::vector<double> Overview = BucketVelocities(S, WindowUs, 0, S.Buckets.size());
  std::size_t Agreed = 0;
  for (std::size_t K = 0; K < S.Buckets.size(); ++K) {
    const double End = S.Buckets[K].LastUs;
    ASSERT_EQ(End, Records[static_cast<std::size_t>(End)].TimeUs);
    if (End < WindowUs + Width) continue;
    SCOPED_TRACE("bucket ending at " + std::to_string(End) + " µs");
    ASSERT_FALSE(std::isnan(Overview[K]));
    if (End + StepUs < Cross) {
      EXPECT_GT(Overview[K], 0);
    }
    if (End > Cross + Width / 2.0 + StepUs) {
      EXPECT_LT(Overview[K], 0);
    }
    // A span of the window or up to a bucket longer that does not hold the reversal.
    if (End <= ReverseUs || End > ReverseUs + WindowUs + Width) {
      EXPECT_EQ(Exact[static_cast<std::size_t>(End)], Overview[K]);
      ++Agreed;
    }
  }
  EXPECT_GT(Agreed, S.Buckets.size() * 9 / 10);
  // A column over the whole burst spans both directions.
  const TVelocityColumns One = VelocityColumns(S, WindowUs, 0, 200000, 1);
  EXPECT_EQ(Speed, One[0].Max);
  EXPECT_EQ(-Speed, One[0].Min);
}

// Zoomed in, the columns of records hold the exact velocities of the records in them.
TEST(VelocityLane, ColumnsOfRecordsSpanTheirRecordsExactVelocities) {
  TBurst Burst(20000, 10000);
  const auto& Records = Burst.Lines;
  const std::vector<double> Exact = RecordVelocities(Records, 1000);
  const TVelocityColumns Columns = VelocityColumnsOfRecords(Records, Exact, 9000, 12000, 30);
  for (std::size_t C = 0; C < Columns.size(); ++C) {
    TVelocitySpan Brute;
    for (std::size_t I = 9000 + 100 * C; I < 9100 + 100 * C; ++I) Brute.Add(Exact[I]);
    EXPECT_EQ(Brute.Min, Columns[C].Min) << C;
    EXPECT_EQ(Brute.Max, Columns[C].Max) << C;
  }
  EXPECT_EQ(Speed, Columns[9].Max);    // before the reversal
  EXPECT_EQ(-Speed, Columns[29].Min);  // a window after it
  // Past the last record the columns are empty, and add nothing to what is reached.
  const TVelocityColumns Beyond = VelocityColumnsOfRecords(Records, Exact, 19000, 21000, 20);
  TVelocitySpan Reached;
  for (const TVelocitySpan& Column : Beyond) Reached.Merge(Column);
  EXPECT_TRUE(Beyond.back().Empty());
  EXPECT_EQ(-Speed, Reached.Min);
  EXPECT_EQ(-Speed, Reached.Max);
}

}  // namespace
