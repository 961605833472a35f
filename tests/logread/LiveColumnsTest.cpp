#include "logread/LiveColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "logread/EnvelopeBuilder.h"

namespace {

constexpr std::uint32_t GapFromUs = 12000, GapToUs = 14500;  // no records: empty buckets

// A live burst's producer and the view's snapshot of it, refreshed after each
// publish: a record a microsecond but for the gap, each Variant a signal of its own,
// in 256 µs buckets at first.
class TLiveFeed {
 public:
  explicit TLiveFeed(int Variant) : FVariant(Variant) { FEnvelope.ExpectLastTime(1u << 16, 512); }

  const TEnvelopeSnapshot& Snapshot() const { return FSnapshot; }
  const std::vector<std::uint32_t>& Publishes() const { return FPublishes; }

  // The records up to UntilUs, published in Refreshes parts; after the first, a
  // record at LateUs (unless 0) that reaches its earlier bucket only then, beyond
  // the others' range.
  void Grow(std::uint32_t UntilUs, int Refreshes, std::uint32_t LateUs = 0) {
    const std::uint32_t FromUs = FNextUs;
    for (int Part = 1; Part <= Refreshes; ++Part) {
      const std::uint32_t EndUs = FromUs + (UntilUs - FromUs) * Part / Refreshes;
      TEnvelopeBuilder Builder(FEnvelope);
      for (; FNextUs < EndUs; ++FNextUs)
        if (FNextUs < GapFromUs || FNextUs >= GapToUs) Builder.Add(Record(FNextUs, 0));
      Publish(Builder, EndUs);
      if (Part == 1 && LateUs) {
        TEnvelopeBuilder Late(FEnvelope);
        Late.Add(Record(LateUs, 9));
        Publish(Late, 0);
      }
    }
  }
  void Widen(std::size_t Buckets) {
    FEnvelope.ExpectLastTime(FNextUs - 1, Buckets);
    FEnvelope.Refresh(FSnapshot);
  }

 private:
  TLogRecord Record(std::uint32_t Us, double Volts) const {
    const double T = Us;
    return {Us,
            {Volts + std::sin(T * 1e-3 + FVariant), (Us % 700) * 0.01},
            static_cast<std::int32_t>(std::lround(3000 * std::sin(T * 3e-4 + FVariant))),
            static_cast<std::uint8_t>((Us >> 10) & 0xF),
            Us % 997 == 0};
  }
  void Publish(TEnvelopeBuilder& Builder, std::uint32_t EndUs) {
    Builder.Publish();
    FEnvelope.Refresh(FSnapshot);
    FPublishes.push_back(EndUs);
  }

  int FVariant;
  TEnvelope FEnvelope;
  TEnvelopeSnapshot FSnapshot;
  std::uint32_t FNextUs = 0;
  std::vector<std::uint32_t> FPublishes;
};

struct TView {
  std::uint32_t WindowUs = 1000;
  double FromUs = 0, ToUs = 40000;
  std::size_t Count = 300;  // columns narrower than the buckets at first
};

// What the producer does before the view looks again, in this order.
struct TStep {
  std::size_t WidenTo = 0;  // the producer widens its buckets to this many, 0 for not
  bool Another = false;     // another envelope, fed the same way to the same version
  std::uint32_t UntilUs = 0;
  int Refreshes = 1;
  std::uint32_t LateUs = 0;  // a late record there, 0 for none
  TView View = {};
};

struct TCase {
  const char* Name;
  std::vector<TStep> Steps;
};

// The first column where the two differ, or -1.
template <class TColumn>
long FirstDifference(const std::vector<TColumn>& Full, const std::vector<TColumn>& Live) {
  if (Full.size() != Live.size()) return static_cast<long>(std::min(Full.size(), Live.size()));
  const auto Differs = std::mismatch(Full.begin(), Full.end(), Live.begin());
  return Differs.first == Full.end() ? -1 : static_cast<long>(Differs.first - Full.begin());
}

// Whatever a live burst does between two looks, the columns kept up to date are
// those computed afresh, bit for bit.
TEST(LiveColumns, EqualTheFullComputationAsTheBurstGrows) {
  constexpr TView Coarse{1000, 0, 40000, 60}, Whole{1000, 0, EndOfTimeUs, 1}, Middle{1000, 5000, 15000, 300},
      Narrow{1000, 20000, 26000, 2000}, ShortWindow{300};
  const std::vector<TCase> Cases = {
      {"new buckets and a growing last one",
       {{.UntilUs = 5000},
        {.UntilUs = 5100},  // the same bucket
        {.UntilUs = 5101},
        {.UntilUs = 9000},
        {.UntilUs = 13000},  // into the gap
        {.UntilUs = 16000},
        {.UntilUs = 30000, .Refreshes = 3},   // refreshed more often than looked at
        {.UntilUs = 36000, .Refreshes = 12},  // more often than kept
        {.UntilUs = 39000}}},
      {"columns wider than buckets, and one over the whole burst",
       {{.UntilUs = 5000, .View = Coarse},
        {.UntilUs = 5100, .View = Coarse},
        {.UntilUs = 20000, .Refreshes = 2, .View = Coarse},
        {.UntilUs = 20100, .View = Whole},
        {.UntilUs = 20200, .View = Whole},
        {.UntilUs = 27000, .Refreshes = 4, .View = Whole}}},
      {"the width doubles",
       {{.UntilUs = 20000},
        {.WidenTo = 64, .UntilUs = 20050},
        {.UntilUs = 24000},
        {.WidenTo = 16, .UntilUs = 24000, .View = Whole},
        {.UntilUs = 26000, .View = Whole}}},
      {"the window, the range and the column count change",
       {{.UntilUs = 20000},
        {.UntilUs = 21000, .View = ShortWindow},
        {.UntilUs = 21100, .View = ShortWindow},
        {.UntilUs = 22000, .View = Middle},  // ends before the latest bucket
        {.UntilUs = 23000, .View = Middle},
        {.UntilUs = 24000, .View = Narrow},
        {.UntilUs = 24100, .View = Narrow},
        {.UntilUs = 27000, .View = Narrow}}},
      {"a bucket taken as final changes",
       {{.UntilUs = 20000},
        {.UntilUs = 20100, .LateUs = 3000},
        {.UntilUs = 21000, .View = Whole},
        {.UntilUs = 23000, .Refreshes = 3, .LateUs = 19000, .View = Whole},  // amid new buckets, looked at once
        {.UntilUs = 24000, .View = Whole}}},
      {"another envelope at the same version",
       {{.UntilUs = 20000, .Refreshes = 2}, {.Another = true, .UntilUs = 20000}, {.UntilUs = 21000}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Feed = std::make_unique<TLiveFeed>(0);
    TLiveEnvelopeColumns Columns;
    TLiveVelocityColumns Velocity;
    for (std::size_t I = 0; I < Case.Steps.size(); ++I) {
      SCOPED_TRACE("step " + std::to_string(I));
      const TStep& Step = Case.Steps[I];
      if (Step.WidenTo) Feed->Widen(Step.WidenTo);
      if (Step.Another) {
        auto Other = std::make_unique<TLiveFeed>(1);
        for (const std::uint32_t UntilUs : Feed->Publishes()) Other->Grow(UntilUs, 1);
        ASSERT_EQ(Feed->Snapshot().Version, Other->Snapshot().Version);
        Feed = std::move(Other);
      }
      Feed->Grow(Step.UntilUs, Step.Refreshes, Step.LateUs);
      const TEnvelopeSnapshot& S = Feed->Snapshot();
      const TView& V = Step.View;
      EXPECT_EQ(-1,
                FirstDifference(S.Columns(V.FromUs, V.ToUs, V.Count), Columns.Update(S, V.FromUs, V.ToUs, V.Count)));
      EXPECT_EQ(-1, FirstDifference(VelocityColumns(S, V.WindowUs, V.FromUs, V.ToUs, V.Count),
                                    Velocity.Update(S, V.WindowUs, V.FromUs, V.ToUs, V.Count)));
    }
  }
}

// A bucket's velocity against the same earlier bucket whichever bucket a pass starts
// at, even with no window at all.
TEST(LiveColumns, ABucketsVelocityIsTheSameFromAnyFirstBucket) {
  TLiveFeed Feed(0);
  Feed.Grow(20000, 1);
  const TEnvelopeSnapshot& S = Feed.Snapshot();
  for (const std::uint32_t WindowUs : {0u, 1u, 700u}) {
    const std::vector<double> All = BucketVelocities(S, WindowUs, 0, S.Buckets.size());
    for (const std::size_t First : {std::size_t{1}, std::size_t{30}, S.Buckets.size() - 1}) {
      const std::vector<double> Tail = BucketVelocities(S, WindowUs, First, S.Buckets.size());
      for (std::size_t K = First; K < S.Buckets.size(); ++K)
        EXPECT_TRUE(std::isnan(All[K]) ? std::isnan(Tail[K - First]) : All[K] == Tail[K - First])
            << "window " << WindowUs << ", from bucket " << First << ", bucket " << K;
    }
  }
}

}  // namespace
