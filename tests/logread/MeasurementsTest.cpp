#include "envelope/Measurements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "logread/LogReader.h"
#include "logread/LogStreams.h"
#include "envelope/VelocityWindow.h"

namespace {

struct TRangeRead {
  TLogSummary Summary;
  TMeasurements Measurements;
};

TRangeRead ReadRange(const std::string& Path, std::uint32_t FromUs, std::uint32_t ToUs) {
  TMeasureBuilder Measure;
  TReadLogOptions Options;
  Options.Measure = &Measure;
  Options.Range = {FromUs, ToUs};
  const TLogSummary Summary = ReadLog(Path, Options).Summary;
  return {Summary, Measure.Result()};
}

double Value(const TCsvLine& L, std::size_t Lane) {
  if (Lane < 2) return L.Volts[Lane];
  if (Lane == 2) return L.Quad;
  return (L.Bits >> (Lane - 3)) & 1;
}

// Everything by the plainest means from the lines in the range: two passes in long
// double, edges from pairs of neighbours, high time summed line by line.
void ExpectBruteForce(const std::vector<TCsvLine>& All, std::uint32_t FromUs, std::uint32_t ToUs,
                      const TRangeRead& Got) {
  std::vector<TCsvLine> In;
  for (const TCsvLine& L : All)
    if (L.TimeUs >= FromUs && L.TimeUs <= ToUs) In.push_back(L);
  SCOPED_TRACE(testing::Message() << FromUs << " to " << ToUs << ", " << In.size() << " lines");
  const TLogSummary& S = Got.Summary;
  const TMeasurements& M = Got.Measurements;
  ASSERT_EQ(In.size(), S.Records);
  ASSERT_EQ(In.size(), M.Records);
  if (In.empty()) return;
  EXPECT_EQ(In.front().TimeUs, S.FirstUs);
  EXPECT_EQ(In.back().TimeUs, S.LastUs);
  std::uint64_t Gaps = 0, Simultaneous = In[0].Simultaneous;
  std::int64_t Largest = 0;
  for (std::size_t I = 1; I < In.size(); ++I) {
    const std::int64_t Step = std::int64_t{In[I].TimeUs} - In[I - 1].TimeUs;
    if (Step != 1) ++Gaps, Largest = std::max(Largest, Step);
    Simultaneous += In[I].Simultaneous;
  }
  EXPECT_EQ(Gaps, S.Gaps);
  EXPECT_EQ(Largest, S.LargestGapUs);
  EXPECT_EQ(Simultaneous, S.Simultaneous);
  const long double N = In.size();
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
    long double Sum = 0, Squares = 0, Min = Value(In[0], Lane), Max = Min;
    for (const TCsvLine& L : In) {
      Sum += Value(L, Lane);
      Squares += Value(L, Lane) * Value(L, Lane);
      Min = std::min<long double>(Min, Value(L, Lane));
      Max = std::max<long double>(Max, Value(L, Lane));
    }
    const long double Mean = Sum / N;
    long double Deviations = 0;
    for (const TCsvLine& L : In) Deviations += (Value(L, Lane) - Mean) * (Value(L, Lane) - Mean);
    EXPECT_EQ(static_cast<double>(Min), S.Lanes[Lane].Min) << LaneNames[Lane];
    EXPECT_EQ(static_cast<double>(Max), S.Lanes[Lane].Max) << LaneNames[Lane];
    EXPECT_NEAR(static_cast<double>(Mean), S.Lanes[Lane].Mean, 1e-12 * std::max(1.0L, std::abs(Mean)));
    if (Lane < 2) {
      EXPECT_NEAR(std::sqrt(static_cast<double>(Squares / N)), M.Analog[Lane].Rms, 1e-13) << LaneNames[Lane];
      EXPECT_NEAR(std::sqrt(static_cast<double>(Deviations / N)), M.Analog[Lane].Std, 1e-13) << LaneNames[Lane];
    }
  }
  for (std::size_t D = 0; D < 4; ++D) {
    SCOPED_TRACE(testing::Message() << 'D' << D);
    std::vector<std::pair<std::uint32_t, bool>> Edges;  // time, rising
    for (std::size_t I = 1; I < In.size(); ++I)
      if (((In[I].Bits ^ In[I - 1].Bits) >> D) & 1) Edges.emplace_back(In[I].TimeUs, (In[I].Bits >> D) & 1);
    std::vector<std::uint32_t> Rises;
    std::vector<std::uint32_t> High, Low;
    for (std::size_t E = 0; E < Edges.size(); ++E) {
      if (Edges[E].second) Rises.push_back(Edges[E].first);
      if (E > 0) (Edges[E].second ? Low : High).push_back(Edges[E].first - Edges[E - 1].first);
    }
    const TDigitalFigures& F = M.Digital[D];
    EXPECT_EQ(Rises.size(), F.Rising);
    EXPECT_EQ(Edges.size() - Rises.size(), F.Falling);
    const auto Shortest = [](const std::vector<std::uint32_t>& W) {
      return W.empty() ? std::nullopt : std::optional(*std::min_element(W.begin(), W.end()));
    };
    const auto Longest = [](const std::vector<std::uint32_t>& W) {
      return W.empty() ? std::nullopt : std::optional(*std::max_element(W.begin(), W.end()));
    };
    EXPECT_EQ(Shortest(High), F.High.ShortestUs);
    EXPECT_EQ(Longest(High), F.High.LongestUs);
    EXPECT_EQ(Shortest(Low), F.Low.ShortestUs);
    EXPECT_EQ(Longest(Low), F.Low.LongestUs);
    if (Rises.size() < 2 || Rises.back() == Rises.front()) {
      EXPECT_FALSE(F.FrequencyHz);
      EXPECT_FALSE(F.Duty);
      continue;
    }
    const double Seconds = (Rises.back() - Rises.front()) / 1e6;
    ASSERT_TRUE(F.FrequencyHz && F.Duty);
    EXPECT_DOUBLE_EQ((Rises.size() - 1) / Seconds, *F.FrequencyHz);
    std::uint64_t HighUs = 0;
    for (std::size_t I = 1; I < In.size(); ++I)
      if (In[I - 1].TimeUs >= Rises.front() && In[I].TimeUs <= Rises.back() && ((In[I - 1].Bits >> D) & 1))
        HighUs += In[I].TimeUs - In[I - 1].TimeUs;
    EXPECT_DOUBLE_EQ(HighUs / (Seconds * 1e6), *F.Duty);
  }
  EXPECT_EQ(In.front().Quad, M.Quad.Start);
  EXPECT_EQ(In.back().Quad, M.Quad.End);
  EXPECT_EQ(In.back().Quad - In.front().Quad, M.Quad.Delta);
  if (In.back().TimeUs == In.front().TimeUs) {
    EXPECT_FALSE(M.Quad.Velocity);
  } else {
    ASSERT_TRUE(M.Quad.Velocity);
    EXPECT_DOUBLE_EQ((In.back().Quad - In.front().Quad) / ((In.back().TimeUs - In.front().TimeUs) / 1e6),
                     *M.Quad.Velocity);
  }
  std::uint64_t Reversals = 0;
  int Direction = 0;
  for (std::size_t I = 1; I < In.size(); ++I) {
    if (In[I].Quad == In[I - 1].Quad) continue;
    const int Now = In[I].Quad > In[I - 1].Quad ? 1 : -1;
    Reversals += Direction != 0 && Now != Direction;
    Direction = Now;
  }
  EXPECT_EQ(Reversals, M.Quad.Reversals);
  // The velocity at every line W or more after the first: the count W before is
  // that of the last line at or before that time.
  std::optional<double> Peak;
  for (const TCsvLine& L : In) {
    if (L.TimeUs < In.front().TimeUs + DefaultVelocityWindowUs) continue;
    const auto Before = std::partition_point(
        In.begin(), In.end(), [&](const TCsvLine& E) { return E.TimeUs <= L.TimeUs - DefaultVelocityWindowUs; });
    const double V = (L.Quad - (Before - 1)->Quad) / (DefaultVelocityWindowUs / 1e6);
    if (!Peak || std::abs(V) > std::abs(*Peak)) Peak = V;
  }
  ASSERT_EQ(Peak.has_value(), M.Quad.PeakVelocity.has_value());
  if (Peak) {
    EXPECT_DOUBLE_EQ(*Peak, *M.Quad.PeakVelocity);
  }
}

constexpr std::uint32_t Whole = LastMicrosecond;

// Logs with jumps in the time column (ranges may end inside them), the counter
// wrapping, and lines with the ninth field; ranges over the whole, parts, one line,
// none.
TEST(Measurements, MatchBruteForceOverRanges) {
  TTempDir Dir;
  const struct {
    std::uint32_t Start;
    unsigned Seed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Steps;
  } Logs[] = {
      {0x7FFFFFF - 5000, 3, {{100, 7}, {5000, 1000}, {12000, 2}}},  // wraps at record 5000
      {1000, 4, {{1, 50}, {20000, 300}}},
  };
  for (const auto& Log : Logs) {
    const std::string Path = Dir / ("log" + std::to_string(Log.Seed) + ".csv");
    const std::vector<TCsvLine> All = CsvLines(ReplayLog(Path, RandomStream(30000, Log.Start, Log.Seed, Log.Steps)));
    ASSERT_EQ(30000u, All.size());
    ASSERT_GT(std::count_if(All.begin(), All.end(), [](const TCsvLine& L) { return L.Simultaneous; }), 0);
    const std::uint32_t Last = All.back().TimeUs;
    const std::uint32_t Ranges[][2] = {
        {0, Whole},
        {0, Last},
        {All[100].TimeUs + 3, All[12000].TimeUs},       // starts inside a jump
        {All[4000].TimeUs, All[5000].TimeUs - 1},       // ends inside one
        {All[777].TimeUs, All[777].TimeUs},             // one line
        {All[5000].TimeUs - 10, All[5000].TimeUs - 2},  // none
        {Last + 1, Whole},
        {All[29990].TimeUs, Whole},
    };
    for (const auto& R : Ranges) ExpectBruteForce(All, R[0], R[1], ReadRange(Path, R[0], R[1]));
  }
}

// D3 as a pattern of (level, microseconds) pieces, sampled every Spacing µs.
std::vector<TStreamRecord> Pattern(const std::vector<std::pair<bool, std::uint32_t>>& Pieces, std::uint32_t Spacing) {
  std::vector<TStreamRecord> Out{{0, 0, 0, 99}};
  std::uint32_t Time = 100;
  for (const auto& [Level, Us] : Pieces)
    for (std::uint32_t T = 0; T < Us; T += Spacing, Time += Spacing)
      Out.push_back({0, 0, D2 | (Level ? D3 : 0u), Time});
  return Out;
}

TEST(Measurements, SquareWaves) {
  TTempDir Dir;
  using TPieces = std::vector<std::pair<bool, std::uint32_t>>;
  TPieces Steady;  // 10 kHz, 30 % high, sampled every 2 µs
  for (int Period = 0; Period < 20; ++Period) Steady.insert(Steady.end(), {{true, 30}, {false, 70}});
  const struct {
    const char* Name;
    TPieces Pieces;
    std::uint32_t Spacing;
    std::uint64_t Rising, Falling;
    std::optional<double> FrequencyHz, Duty;
    std::optional<std::uint32_t> HighMin, HighMax, LowMin, LowMax;
  } Cases[] = {
      {"steady", Steady, 2, 19, 20, 10000.0, 0.3, 30, 30, 70, 70},
      // Periods of 40, 60 and 100 µs: 3 rising edges 100 µs apart.
      {"uneven",
       {{false, 10}, {true, 10}, {false, 30}, {true, 20}, {false, 40}, {true, 60}, {false, 5}},
       1,
       3,
       3,
       2 / 100e-6,
       30 / 100.0,
       10,
       60,
       30,
       40},  // the first and last lows are cut off
      {"one rise",
       {{false, 10}, {true, 25}, {false, 10}},
       1,
       1,
       1,
       std::nullopt,
       std::nullopt,
       25,
       25,
       std::nullopt,
       std::nullopt},
      {"flat",
       {{true, 50}},
       1,
       0,
       0,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Dir / (std::string(C.Name) + ".csv");
    ReplayLog(Path, Pattern(C.Pieces, C.Spacing));
    const TDigitalFigures F = ReadRange(Path, 0, Whole).Measurements.Digital[3];
    EXPECT_EQ(C.Rising, F.Rising);
    EXPECT_EQ(C.Falling, F.Falling);
    ASSERT_EQ(C.FrequencyHz.has_value(), F.FrequencyHz.has_value());
    if (C.FrequencyHz) {
      EXPECT_DOUBLE_EQ(*C.FrequencyHz, *F.FrequencyHz);
    }
    ASSERT_EQ(C.Duty.has_value(), F.Duty.has_value());
    if (C.Duty) {
      EXPECT_DOUBLE_EQ(*C.Duty, *F.Duty);
    }
    EXPECT_EQ(C.HighMin, F.High.ShortestUs);
    EXPECT_EQ(C.HighMax, F.High.LongestUs);
    EXPECT_EQ(C.LowMin, F.Low.ShortestUs);
    EXPECT_EQ(C.LowMax, F.Low.LongestUs);
  }
}

// An encoder stepping every 4 µs forward for 5 ms, then every 8 µs back: 250,000
// and -125,000 counts/s over any whole window, in between across the reversal.
TEST(Measurements, VelocityOverTheWindow) {
  TVelocityWindow Window;
  std::int32_t Count = 0;
  std::vector<std::pair<std::uint32_t, double>> Seen;  // time, velocity
  for (std::uint32_t T = 0; T <= 12000; ++T) {
    if (T > 0 && T <= 5000 && T % 4 == 0) ++Count;
    if (T > 5000 && T % 8 == 0) --Count;
    if (const auto V = Window.Add(T, Count)) Seen.emplace_back(T, *V);
  }
  ASSERT_EQ(1000u, Seen.front().first);  // defined from the first line + 1 ms on
  for (const auto& [T, V] : Seen) {
    if (T <= 5003)  // the window holds 250 steps forward up to here
      EXPECT_EQ(250000, V) << T;
    else if (T >= 6000)
      EXPECT_EQ(-125000, V) << T;
    else
      EXPECT_TRUE(V < 250000 && V > -125000) << T;
  }
  // Lines 10 µs apart with a gap: the count before the window is the last one at or before its start.
  TVelocityWindow Sparse(1000);
  EXPECT_FALSE(Sparse.Add(100, 0));
  EXPECT_FALSE(Sparse.Add(1050, 7));
  EXPECT_EQ(10000, Sparse.Add(1100, 10));  // (10 - 0) / 1 ms
  EXPECT_EQ(-3000, Sparse.Add(3000, 7));   // against the count at 1100
  // Time that steps back starts afresh: nothing until a window past the step, then
  // only the lines since it count.
  EXPECT_FALSE(Sparse.Add(2000, 50));
  EXPECT_FALSE(Sparse.Add(2999, 60));
  EXPECT_EQ(20000, Sparse.Add(3000, 70));  // (70 - 50) / 1 ms
}

// Deviations of values far from zero: a sum of squares would lose them all.
TEST(Measurements, DeviationSurvivesALargeMean) {
  const double Low = 1e8 - 1e-4, High = 1e8 + 1e-4;  // as doubles hold them
  TMeasureBuilder B;
  TLogRecord R;
  for (int I = 0; I < 1000; ++I) {
    R.TimeUs = I;
    R.Volts[0] = I % 2 ? High : Low;
    B.Add(R);
  }
  EXPECT_NEAR((High - Low) / 2, B.Result().Analog[0].Std, 1e-12);
  EXPECT_DOUBLE_EQ(1e8, B.Result().Analog[0].Rms);
}

}  // namespace
