#include "envelope/Measurements.h"

#include <algorithm>
#include <cmath>

namespace {

// Count / (SpanUs / 10^6), rounded once: Count * 10^6 is exact for any count a log holds.
double PerSecond(double Count, std::uint32_t SpanUs) { return Count * 1e6 / SpanUs; }

}  // namespace

void TPulseWidths::Add(std::uint32_t WidthUs) {
  ShortestUs = std::min(ShortestUs.value_or(WidthUs), WidthUs);
  LongestUs = std::max(LongestUs.value_or(WidthUs), WidthUs);
}

void TPulseWidths::Merge(const TPulseWidths& Other) {
  if (Other.ShortestUs) Add(*Other.ShortestUs);
  if (Other.LongestUs) Add(*Other.LongestUs);
}

// Record by record as Add(R) does, with the running state in locals, so that the
// sums' chains stay in registers rather than pass through memory at every line.
void TMeasureBuilder::Add(std::span<const TLogRecord> Records) {
  if (Records.empty()) return;
  if (FRecords == 0) {
    Add(Records.front());
    Records = Records.subspan(1);
  }
  std::array<TAnalogSums, 2> Analog = FAnalog;
  std::uint8_t LastBits = FLastBits;
  std::int32_t LastQuad = FLastQuad;
  for (const TLogRecord& R : Records) {
    if (const std::uint8_t Changed = R.Bits ^ LastBits) [[unlikely]]
      Edges(Changed, R);
    if (R.Quad != LastQuad) [[unlikely]]
      Turn(R.Quad > LastQuad ? 1 : -1);
    LastBits = R.Bits;
    LastQuad = R.Quad;
    for (int Channel = 0; Channel < 2; ++Channel) Analog[Channel].Add(R.Volts[Channel]);
    Velocity(R.TimeUs, R.Quad);
  }
  FAnalog = Analog;
  FRecords += Records.size();
  if (!Records.empty()) FLastUs = Records.back().TimeUs;
  FLastQuad = LastQuad;
  FLastBits = LastBits;
}

void TMeasureBuilder::Add(const TMeasureRun& Run) {
  if (Run.Count == 0) return;
  const std::uint32_t FirstUs = Run.First.TimeUs, LastUs = FirstUs + (Run.Count - 1);
  if (FRecords > 0 && FirstUs < FLastUs) {  // the window starts afresh
    FDue.clear();
    FDueFirst = 0;
    FWindowCount.reset();
  }
  PassDue(FirstUs, false);  // those in a gap fall on no line
  RunChange(Run.First, true);
  for (const TMeasureRun::TLine& L : Run.Changes) {
    PassDue(L.TimeUs, true);
    RunChange(L, false);
  }
  PassDue(std::uint64_t{LastUs} + 1, true);
  FRecords += Run.Count;
  FLastUs = LastUs;
  for (std::size_t Channel = 0; Channel < FAnalog.size(); ++Channel) FAnalog[Channel].Merge(RunSums(Run, Channel));
}

void TMeasureBuilder::RunChange(const TMeasureRun::TLine& L, bool RunStart) {
  TLogRecord R;
  R.TimeUs = L.TimeUs;
  R.Quad = L.Quad;
  R.Bits = L.Bits;
  const bool CountChanged = RunStart || L.Quad != FLastQuad;
  if (FRecords == 0 && RunStart)
    First(R);
  else
    Next(R);
  FLastQuad = L.Quad;
  FLastBits = L.Bits;
  PassDue(std::uint64_t{L.TimeUs} + 1, false);  // those due on this line see its own count
  if (FWindowCount) KeepPeak(RunVelocity());
  if (CountChanged) FDue.push_back({std::uint64_t{L.TimeUs} + FVelocity.WindowUs(), L.Quad});
}

void TMeasureBuilder::PassDue(std::uint64_t BeforeUs, bool OnLines) {
  for (; FDueFirst < FDue.size() && FDue[FDueFirst].AtUs < BeforeUs; ++FDueFirst) {
    FWindowCount = FDue[FDueFirst].Count;
    if (OnLines) KeepPeak(RunVelocity());
  }
  if (FDueFirst >= 1024 && 2 * FDueFirst >= FDue.size()) {  // moved in bulk, as the window's lines are
    FDue.erase(FDue.begin(), FDue.begin() + static_cast<std::ptrdiff_t>(FDueFirst));
    FDueFirst = 0;
  }
}

// The run's sums of one A/D lane from exact sums of counts: n² times the counts'
// variance is an integer, and the squares are the deviations' plus the mean's.
TMeasureBuilder::TAnalogSums TMeasureBuilder::RunSums(const TMeasureRun& Run, std::size_t Channel) {
  const TMeasureRun::TCounts& C = Run.Analog[Channel];
  const std::uint64_t N = Run.Count;
  TAnalogSums S;
  S.Count = N;
  S.Mean = C.Scale * (static_cast<double>(C.Sum) / static_cast<double>(N)) + C.Offset;
  const std::uint64_t Spread = N * C.Squares - C.Sum * C.Sum;
  S.SquaredDeviations = C.Scale * C.Scale * (static_cast<double>(Spread) / static_cast<double>(N));
  S.Squares = S.SquaredDeviations + static_cast<double>(N) * S.Mean * S.Mean;
  return S;
}

// Chan's pairwise update of the mean and the squared deviations.
void TMeasureBuilder::TAnalogSums::Merge(const TAnalogSums& Later) {
  if (Later.Count == 0) return;
  const double Total = static_cast<double>(Count + Later.Count);
  const double Delta = Later.Mean - Mean, Share = static_cast<double>(Later.Count) / Total;
  Mean += Delta * Share;
  SquaredDeviations += Later.SquaredDeviations + Delta * Delta * static_cast<double>(Count) * Share;
  Count += Later.Count;
  AddSquares(Later.Squares);
  SquaresCompensation += Later.SquaresCompensation;
}

void TMeasureBuilder::TEdges::Rise(std::uint32_t TimeUs) {
  if (Rising == 0) FirstRiseUs = TimeUs;
  HighAtLastRiseUs = HighUs;
  if (Falling > 0) Low.Add(TimeUs - LastFallUs);
  ++Rising;
  LastRiseUs = TimeUs;
}

void TMeasureBuilder::TEdges::Fall(std::uint32_t TimeUs) {
  if (Rising > 0) {
    High.Add(TimeUs - LastRiseUs);
    HighUs += TimeUs - LastRiseUs;
  }
  if (Falling == 0) FirstFallUs = TimeUs;
  ++Falling;
  LastFallUs = TimeUs;
}

void TMeasureBuilder::TEdges::Append(const TEdges& Later, bool StartsHigh) {
  if (Later.Rising + Later.Falling == 0) return;
  // Later's first edge, replayed here, closes the pulse that spans the cut; Later
  // counted its high time from its first rising edge on, as one pass does from there.
  if (StartsHigh)
    Fall(Later.FirstFallUs);
  else
    Rise(Later.FirstRiseUs);
  if (Later.Rising > 0) {
    if (Rising == 0) FirstRiseUs = Later.FirstRiseUs;
    HighAtLastRiseUs = HighUs + Later.HighAtLastRiseUs;
    LastRiseUs = Later.LastRiseUs;
  }
  if (Later.Falling > 0) {
    if (Falling == 0) FirstFallUs = Later.FirstFallUs;
    LastFallUs = Later.LastFallUs;
  }
  HighUs += Later.HighUs;
  Rising += Later.Rising - (StartsHigh ? 0 : 1);
  Falling += Later.Falling - (StartsHigh ? 1 : 0);
  High.Merge(Later.High);
  Low.Merge(Later.Low);
}

void TMeasureBuilder::Edges(std::uint8_t Changed, const TLogRecord& R) {
  for (std::size_t D = 0; D < FEdges.size(); ++D) {
    if (!((Changed >> D) & 1)) continue;
    if ((R.Bits >> D) & 1)
      FEdges[D].Rise(R.TimeUs);
    else
      FEdges[D].Fall(R.TimeUs);
  }
}

void TMeasureBuilder::Turn(int Direction) {
  if (FDirection == 0) FFirstDirection = Direction;
  if (FDirection != 0 && Direction != FDirection) ++FReversals;
  FDirection = Direction;
}

void TMeasureBuilder::Append(const TMeasureBuilder& Later) {
  if (Later.FRecords == 0) return;
  if (FRecords == 0) {
    *this = Later;
    return;
  }
  TLogRecord LaterFirst;
  LaterFirst.TimeUs = Later.FFirstUs;
  LaterFirst.Quad = Later.FStartQuad;
  LaterFirst.Bits = Later.FFirstBits;
  Next(LaterFirst);  // the step from our last line to Later's first
  for (std::size_t D = 0; D < FEdges.size(); ++D) FEdges[D].Append(Later.FEdges[D], (Later.FFirstBits >> D) & 1);
  if (Later.FFirstDirection != 0) {
    Turn(Later.FFirstDirection);
    FReversals += Later.FReversals;
    FDirection = Later.FDirection;
  }
  for (std::size_t Channel = 0; Channel < FAnalog.size(); ++Channel) FAnalog[Channel].Merge(Later.FAnalog[Channel]);
  // Later's first lines see ours within the window; past them its window is ours.
  for (const auto& [TimeUs, Count] : Later.FHead) Velocity(TimeUs, Count);
  if (Later.FFilled) {
    FVelocity = Later.FVelocity;
    FFilled = true;
  }
  if (Later.FPeakVelocity) KeepPeak(*Later.FPeakVelocity);
  FRecords += Later.FRecords;
  FLastUs = Later.FLastUs;
  FLastQuad = Later.FLastQuad;
  FLastBits = Later.FLastBits;
}

TMeasurements TMeasureBuilder::Result() const {
  TMeasurements M;
  M.Records = FRecords;
  if (FRecords == 0) return M;
  for (std::size_t Channel = 0; Channel < 2; ++Channel) {
    const TAnalogSums& S = FAnalog[Channel];
    const double Count = static_cast<double>(S.Count);
    M.Analog[Channel] = {std::sqrt((S.Squares + S.SquaresCompensation) / Count),
                         std::sqrt(S.SquaredDeviations / Count)};
  }
  for (std::size_t D = 0; D < FEdges.size(); ++D) {
    const TEdges& E = FEdges[D];
    TDigitalFigures& F = M.Digital[D];
    F.Rising = E.Rising;
    F.Falling = E.Falling;
    F.High = E.High;
    F.Low = E.Low;
    const std::uint32_t SpanUs = E.LastRiseUs - E.FirstRiseUs;
    if (E.Rising >= 2 && SpanUs > 0) {
      F.FrequencyHz = PerSecond(static_cast<double>(E.Rising - 1), SpanUs);
      F.Duty = static_cast<double>(E.HighAtLastRiseUs) / SpanUs;
    }
  }
  M.Quad.Start = FStartQuad;
  M.Quad.End = FLastQuad;
  M.Quad.Delta = std::int64_t{FLastQuad} - FStartQuad;
  if (FLastUs > FFirstUs) M.Quad.Velocity = PerSecond(static_cast<double>(M.Quad.Delta), FLastUs - FFirstUs);
  M.Quad.Reversals = FReversals;
  M.Quad.PeakVelocity = FPeakVelocity;
  return M;
}
