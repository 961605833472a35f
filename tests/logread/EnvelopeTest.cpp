#include "envelope/Envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "logread/EnvelopeBuilder.h"
#include "logread/EnvelopeChecks.h"
#include "logread/MeasureChecks.h"
#include "logread/LogStreams.h"

namespace {

// Records with rising times: random steps (repeats and gaps among them), volts that
// are whole counts of a 0 to 1 V range, a count that wanders, random bits.
std::vector<TLogRecord> RandomRecords(std::size_t Count, std::uint32_t MaxStep, unsigned Seed) {
  std::mt19937 Random(Seed);
  std::vector<TLogRecord> Out(Count);
  std::uint32_t Time = Random() % 1000;
  std::int32_t Quad = 0;
  for (TLogRecord& R : Out) {
    R.TimeUs = Time;
    Time += Random() % (MaxStep + 1);
    R.Volts[0] = (Random() % 65536) / 65536.0;
    R.Volts[1] = (Random() % 65536) / 65536.0;
    Quad += static_cast<std::int32_t>(Random() % 3) - 1;
    R.Quad = Quad;
    R.Bits = static_cast<std::uint8_t>(Random() % 16);
    R.Simultaneous = Random() % 50 == 0;
  }
  return Out;
}

void Feed(TEnvelope& Envelope, const std::vector<TLogRecord>& Records, std::size_t PublishEvery) {
  TEnvelopeBuilder Builder(Envelope);
  for (std::size_t I = 0; I < Records.size(); ++I) {
    Builder.Add(Records[I]);
    if ((I + 1) % PublishEvery == 0) Builder.Publish();
  }
  Builder.Publish();
}

// The bucket of the records for which Take says yes, gathered one by one.
template <typename TTake>
TEnvelopeBucket BruteBucket(const std::vector<TLogRecord>& Records, TTake Take) {
  TEnvelopeBucket B;
  for (const TLogRecord& R : Records) {
    if (!Take(R)) continue;
    ++B.Records;
    B.Simultaneous += R.Simultaneous;
    for (int C = 0; C < 2; ++C) {
      B.VoltsMin[C] = std::min(B.VoltsMin[C], static_cast<float>(R.Volts[C]));
      B.VoltsMax[C] = std::max(B.VoltsMax[C], static_cast<float>(R.Volts[C]));
    }
    B.QuadMin = std::min(B.QuadMin, R.Quad);
    B.QuadMax = std::max(B.QuadMax, R.Quad);
    B.BitsAnd &= R.Bits;
    B.BitsOr |= R.Bits;
    B.LastUs = R.TimeUs;
    B.LastQuad = R.Quad;
  }
  return B;
}

void ExpectBucketsMatch(const TEnvelopeSnapshot& S, const std::vector<TLogRecord>& Records) {
  std::vector<std::vector<TLogRecord>> ByBucket(S.Buckets.size());
  for (const TLogRecord& R : Records) {
    const std::size_t I = R.TimeUs >> S.Shift;
    ASSERT_LT(I, S.Buckets.size());
    ByBucket[I].push_back(R);
  }
  for (std::size_t I = 0; I < S.Buckets.size(); ++I)
    ExpectSameBucket(BruteBucket(ByBucket[I], [](const TLogRecord&) { return true; }), S.Buckets[I], I);
}

struct TMergeCase {
  std::size_t Records;
  std::uint32_t MaxStep;
  std::size_t PublishEvery;
  std::uint32_t ExpectedShift;  // the narrowest width that holds the span in MaxBuckets
};

class EnvelopeMerges : public testing::TestWithParam<TMergeCase> {};

TEST_P(EnvelopeMerges, BucketsAndSummaryMatchBruteForce) {
  const TMergeCase& Case = GetParam();
  const auto Records = RandomRecords(Case.Records, Case.MaxStep, 7);
  TEnvelope Envelope;
  Feed(Envelope, Records, Case.PublishEvery);
  const TEnvelopeSnapshot S = Envelope.Snapshot();

  EXPECT_EQ(Case.ExpectedShift, S.Shift);
  EXPECT_EQ((Records.back().TimeUs >> S.Shift) + 1, S.Buckets.size());
  ExpectBucketsMatch(S, Records);

  // The summary, from the records one by one.
  std::uint64_t Gaps = 0, Simultaneous = 0;
  std::int64_t Largest = 0;
  double Sum[LaneCount] = {}, Min[LaneCount], Max[LaneCount];
  std::fill(Min, Min + LaneCount, INFINITY);
  std::fill(Max, Max + LaneCount, -INFINITY);
  for (std::size_t I = 0; I < Records.size(); ++I) {
    if (I > 0 && Records[I].TimeUs != Records[I - 1].TimeUs + 1) {
      ++Gaps;
      Largest = std::max<std::int64_t>(Largest, Records[I].TimeUs - Records[I - 1].TimeUs);
    }
    Simultaneous += Records[I].Simultaneous;
    for (std::size_t L = 0; L < LaneCount; ++L) {
      const double V = Records[I].Value(static_cast<TLane>(L));
      Sum[L] += V;
      Min[L] = std::min(Min[L], V);
      Max[L] = std::max(Max[L], V);
    }
  }
  EXPECT_EQ(Records.size(), S.Summary.Records);
  EXPECT_EQ(Records.front().TimeUs, S.Summary.FirstUs);
  EXPECT_EQ(Records.back().TimeUs, S.Summary.LastUs);
  EXPECT_EQ(Gaps, S.Summary.Gaps);
  EXPECT_EQ(Largest, S.Summary.LargestGapUs);
  EXPECT_EQ(Simultaneous, S.Summary.Simultaneous);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    SCOPED_TRACE(std::string(LaneNames[L]));
    EXPECT_EQ(Min[L], S.Summary.Lanes[L].Min);
    EXPECT_EQ(Max[L], S.Summary.Lanes[L].Max);
    EXPECT_NEAR(Sum[L] / static_cast<double>(Records.size()), S.Summary.Lanes[L].Mean, 1e-9);
  }
}

// 2^18 buckets: spans of 0.26 M, 2.4 M and 12 M µs end at widths 1, 16 and 64, the
// wider ones after merging pairs four and six times over.
INSTANTIATE_TEST_SUITE_P(Spans, EnvelopeMerges,
                         testing::Values(TMergeCase{200000, 1, 1000, 0}, TMergeCase{240000, 19, 7, 4},
                                         TMergeCase{400000, 59, 100000, 6}));

TEST(Envelope, ColumnsMergeTheBucketsTheyOverlap) {
  const auto Records = RandomRecords(50000, 40, 3);  // ~1 M µs in 4 µs buckets
  TEnvelope Envelope;
  Feed(Envelope, Records, 5000);
  const TEnvelopeSnapshot S = Envelope.Snapshot();
  ASSERT_EQ(2u, S.Shift);
  const double Width = S.BucketWidthUs();
  struct TCase {
    double From, To;
    std::size_t Count;
  };
  const TCase Cases[] = {
      {0, Records.back().TimeUs + 1.0, 1920},                            // the whole burst
      {1000.5, 1010.5, 40},                                              // columns narrower than a bucket
      {-500, 3000, 7},                                                   // partly before the burst
      {Records.back().TimeUs - 100.0, Records.back().TimeUs + 1e6, 10},  // mostly after it
  };
  for (const TCase& Case : Cases) {
    const auto Columns = S.Columns(Case.From, Case.To, Case.Count);
    ASSERT_EQ(Case.Count, Columns.size());
    const double Step = (Case.To - Case.From) / static_cast<double>(Case.Count);
    for (std::size_t C = 0; C < Case.Count; ++C) {
      const double Start = Case.From + Step * static_cast<double>(C), End = Start + Step;
      // A record belongs when its bucket overlaps the column.
      ExpectSameBucket(BruteBucket(Records,
                                   [&](const TLogRecord& R) {
                                     const double Bucket = std::floor(R.TimeUs / Width) * Width;
                                     return Bucket < End && Bucket + Width > Start;
                                   }),
                       Columns[C], C);
    }
  }
  EXPECT_TRUE(S.Columns(10, 10, 5)[4].Empty());
  EXPECT_TRUE(S.Columns(0, 100, 0).empty());
}

TEST(Envelope, StaysWithinItsBoundForTheLongestBurst) {
  // One record every 100 µs over the counter's whole span.
  TEnvelope Envelope;
  TEnvelopeBuilder Builder(Envelope);
  TLogRecord R;
  for (std::uint32_t Time = 0; Time <= 134217727; Time += 100) {
    R.TimeUs = Time;
    Builder.Add(R);
  }
  Builder.Publish();
  const TEnvelopeSnapshot S = Envelope.Snapshot();
  EXPECT_EQ(512u, S.BucketWidthUs());
  EXPECT_LE(S.Buckets.size(), TEnvelope::MaxBuckets);
  EXPECT_LE(S.Buckets.size() * sizeof(TEnvelopeBucket), std::size_t{16} << 20);
  EXPECT_EQ(1342178u, S.Summary.Records);
}

TEST(Envelope, SnapshotsWhileAProducerMergesAreConsistent) {
  const auto Records = RandomRecords(300000, 3, 11);
  TEnvelope Envelope;
  std::atomic<bool> Done{false};
  std::thread Producer([&] {
    Feed(Envelope, Records, 997);
    Done = true;
  });
  std::uint64_t LastRecords = 0, LastVersion = 0;
  int Snapshots = 0;
  bool Consistent = true;
  while (Consistent && (!Done || Snapshots == 0)) {
    const std::uint64_t Version = Envelope.Version();
    const TEnvelopeSnapshot S = Envelope.Snapshot();
    std::uint64_t InBuckets = 0;
    for (const TEnvelopeBucket& B : S.Buckets) InBuckets += B.Records;
    Consistent = S.Summary.Records == InBuckets && S.Summary.Records >= LastRecords && Version >= LastVersion;
    LastRecords = S.Summary.Records;
    LastVersion = Version;
    ++Snapshots;
  }
  Producer.join();
  EXPECT_TRUE(Consistent) << "after " << Snapshots << " snapshots";
  EXPECT_EQ(Records.size(), Envelope.Summary().Records);
}

// A snapshot refreshed now and then, across widenings and across more merges than
// the envelope remembers, holds what a snapshot taken afresh holds.
TEST(Envelope, ARefreshedSnapshotMatchesAFreshOne) {
  const auto Records = RandomRecords(200000, 5, 13);
  struct TCase {
    std::size_t MergeEvery;    // records
    std::size_t RefreshEvery;  // merges
  };
  // Refreshed after every merge, widenings included, and after more merges than the
  // envelope remembers, most of them at one width.
  for (const TCase Case : {TCase{997, 1}, TCase{211, 7}, TCase{211, 100}}) {
    SCOPED_TRACE("merged every " + std::to_string(Case.MergeEvery) + " records, refreshed every " +
                 std::to_string(Case.RefreshEvery) + " merges");
    TEnvelope Envelope;
    TEnvelopeBuilder Builder(Envelope);
    TEnvelopeSnapshot Kept;
    std::size_t Merges = 0;
    for (std::size_t I = 0; I < Records.size(); ++I) {
      Builder.Add(Records[I]);
      if ((I + 1) % Case.MergeEvery != 0 && I + 1 != Records.size()) continue;
      Builder.Publish();
      if (++Merges % Case.RefreshEvery != 0 && I + 1 != Records.size()) continue;
      Envelope.Refresh(Kept);
      const TEnvelopeSnapshot Fresh = Envelope.Snapshot();
      ASSERT_EQ(Fresh.Shift, Kept.Shift);
      ASSERT_EQ(Fresh.Version, Kept.Version);
      ASSERT_EQ(Fresh.Summary.Records, Kept.Summary.Records);
      ASSERT_TRUE(Fresh.Buckets == Kept.Buckets) << "after " << I + 1 << " records";
    }
    EXPECT_GT(Kept.Shift, 0u);  // it widened on the way
    // Refreshed from another envelope at the same width and version: its buckets, not a mix.
    std::vector<TLogRecord> Mirrored = Records;
    for (TLogRecord& R : Mirrored) R.Volts[0] = 1 - R.Volts[0];
    TEnvelope Other;
    Feed(Other, Mirrored, Case.MergeEvery);
    ASSERT_EQ(Kept.Version, Other.Version());
    Other.Refresh(Kept);
    EXPECT_TRUE(Other.Snapshot().Buckets == Kept.Buckets);
  }
}

TEST(Envelope, WithoutRecordsItIsEmpty) {
  TEnvelope Envelope;
  TEnvelopeBuilder(Envelope).Publish();
  const TEnvelopeSnapshot S = Envelope.Snapshot();
  EXPECT_TRUE(S.Buckets.empty());
  EXPECT_EQ(0u, S.Summary.Records);
  EXPECT_EQ(0u, S.Summary.Gaps);
  EXPECT_TRUE(S.Columns(0, 1000, 10)[3].Empty());
}

// The parse worker's own feed, held to the lines it wrote: with jumps in time,
// repeated times, the device counter's wrap and a simultaneous change now and then.
TEST(Envelope, TheParseWorkersEnvelopeMatchesItsLog) {
  TTempDir Dir;
  TEnvelope Envelope;
  const auto Stream = RandomStream(300000, 134217727 - 100000, 5, {{1000, 0}, {5000, 7}, {70001, 300}, {200000, 2}});
  const std::string Text = ReplayLog(Dir / "log.csv", Stream, &Envelope);
  const auto Lines = CsvLines(Text);
  ASSERT_EQ(300000u, Lines.size());
  std::vector<TLogRecord> Records;
  for (const TCsvLine& L : Lines)
    Records.push_back({L.TimeUs, {L.Volts[0], L.Volts[1]}, L.Quad, static_cast<std::uint8_t>(L.Bits), L.Simultaneous});

  const TEnvelopeSnapshot S = Envelope.Snapshot();
  EXPECT_EQ(8u, S.Shift);  // its narrowest buckets
  EXPECT_EQ((Records.back().TimeUs >> S.Shift) + 1, S.Buckets.size());
  ExpectBucketsMatch(S, Records);

  EXPECT_EQ(Records.size(), S.Summary.Records);
  EXPECT_EQ(0u, S.Summary.FirstUs);
  EXPECT_EQ(Records.back().TimeUs, S.Summary.LastUs);
  EXPECT_EQ(4u, S.Summary.Gaps);
  EXPECT_EQ(300, S.Summary.LargestGapUs);
  std::uint64_t Simultaneous = 0;
  for (const TLogRecord& R : Records) Simultaneous += R.Simultaneous;
  EXPECT_GT(Simultaneous, 0u);
  EXPECT_EQ(Simultaneous, S.Summary.Simultaneous);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    SCOPED_TRACE(std::string(LaneNames[L]));
    double Min = INFINITY, Max = -INFINITY;
    long double Sum = 0;
    for (const TLogRecord& R : Records) {
      Min = std::min(Min, R.Value(static_cast<TLane>(L)));
      Max = std::max(Max, R.Value(static_cast<TLane>(L)));
      Sum += R.Value(static_cast<TLane>(L));
    }
    // The log's 15 digits against the exact volts of the counts.
    EXPECT_NEAR(Min, S.Summary.Lanes[L].Min, 1e-14);
    EXPECT_NEAR(Max, S.Summary.Lanes[L].Max, 1e-14);
    EXPECT_NEAR(static_cast<double>(Sum / Records.size()), S.Summary.Lanes[L].Mean, 1e-13 * std::max(1.0, Max));
  }
  // The worker's measurements of the whole burst, as a reading of its log gives them.
  ASSERT_TRUE(S.Measured);
  TMeasureBuilder Read(S.Measured->VelocityWindowUs);
  Read.Add(Records);
  ExpectSameMeasurements(Read.Result(), S.Measured->Figures);
}

}  // namespace
