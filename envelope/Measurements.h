// Exact figures over consecutive lines of a log, beyond the summary's minimum,
// maximum and mean: what an engineer reads off a scope's or a logic analyser's
// measurement panel. Edges and pulses count only between lines that were both
// added; an edge's time is that of the line reading the new value.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "format/LogRecord.h"
#include "envelope/VelocityWindow.h"

struct TAnalogFigures {
  double Rms = 0;
  double Std = 0;  // the population's: over the lines, not an estimate
};

struct TPulseWidths {
  // Over the pulses with both edges in the range; none without such a pulse.
  std::optional<std::uint32_t> ShortestUs, LongestUs;
  void Add(std::uint32_t WidthUs);
  void Merge(const TPulseWidths& Other);
};

struct TDigitalFigures {
  std::uint64_t Rising = 0, Falling = 0;
  // (Rising - 1) / the time from the first to the last rising edge; none with
  // fewer than two rising edges (or, with times that repeat, no time between them).
  std::optional<double> FrequencyHz;
  // The share of the time from the first to the last rising edge spent high.
  std::optional<double> Duty;
  TPulseWidths High, Low;
};

struct TQuadFigures {
  std::int32_t Start = 0, End = 0;  // the count on the first and the last line
  std::int64_t Delta = 0;           // End - Start
  // Delta per second from the first line's time to the last's; none for one line.
  std::optional<double> Velocity;
  std::uint64_t Reversals = 0;  // changes of the direction the count moves in
  // The velocity over the window (TVelocityWindow) of the largest size, with its
  // sign; none when the range is shorter than the window.
  std::optional<double> PeakVelocity;
};

struct TMeasurements {
  std::uint64_t Records = 0;
  std::array<TAnalogFigures, 2> Analog{};    // A/D 0, A/D 1
  std::array<TDigitalFigures, 4> Digital{};  // D0 to D3
  TQuadFigures Quad;
};

// The measurements of every line a producer saw, over the velocity window they were
// taken with.
struct TWholeMeasurements {
  std::uint32_t VelocityWindowUs = DefaultVelocityWindowUs;
  TMeasurements Figures;
};

// Lines whose times count up by one from the first's, known by what changes among
// them: the first line, each later line whose bits differ from the line before, and
// the sums of the A/D lanes' counts, which are volts as Scale * count + Offset.
struct TMeasureRun {
  struct TLine {
    std::uint32_t TimeUs = 0;
    std::int32_t Quad = 0;
    std::uint8_t Bits = 0;
  };
  struct TCounts {
    std::uint64_t Sum = 0, Squares = 0;
    double Scale = 1, Offset = 0;
  };
  // Within it, the sums' products are exact in 64 bits.
  static constexpr std::uint32_t MaxCount = 65535;

  std::uint32_t Count = 0;  // lines, at most MaxCount
  TLine First;
  std::span<const TLine> Changes;  // in time order, after First
  std::array<TCounts, 2> Analog{};
};

// Fed the lines of a range in order; one thread. Consecutive stretches of a range
// can be fed to builders of their own, on threads of their own, and appended in
// order: the result is the one pass's, but for the last bits of the sums behind
// RMS and deviation, which are added up in another order.
class TMeasureBuilder {
 public:
  explicit TMeasureBuilder(std::uint32_t VelocityWindowUs = DefaultVelocityWindowUs) : FVelocity(VelocityWindowUs) {}

  std::uint32_t VelocityWindowUs() const { return FVelocity.WindowUs(); }

  void Add(const TLogRecord& R) {
    if (FRecords == 0) [[unlikely]]
      First(R);
    else
      Next(R);
    ++FRecords;
    FLastUs = R.TimeUs;
    FLastQuad = R.Quad;
    FLastBits = R.Bits;
    for (int Channel = 0; Channel < 2; ++Channel) FAnalog[Channel].Add(R.Volts[Channel]);
    Velocity(R.TimeUs, R.Quad);
  }

  // The same for each of Records in turn: one call for a batch.
  void Add(std::span<const TLogRecord> Records);
  // The same for each line of Run, in time with its changes rather than its lines.
  // A builder is fed either lines or runs; one fed runs is not appended to another.
  void Add(const TMeasureRun& Run);

  // Takes in the lines that Later was fed, which followed those fed here.
  void Append(const TMeasureBuilder& Later);

  TMeasurements Result() const;

 private:
  // The sums of one A/D lane: Welford's running mean and squared deviations, which
  // keep the deviation exact where a sum of squares would cancel, and the sum of
  // squares with Neumaier's compensation for the RMS.
  struct TAnalogSums {
    double Mean = 0, SquaredDeviations = 0;
    double Squares = 0, SquaresCompensation = 0;
    std::uint64_t Count = 0;
    void Add(double Value) {
      ++Count;
      const double Delta = Value - Mean;
      Mean += Delta / static_cast<double>(Count);
      SquaredDeviations += Delta * (Value - Mean);
      AddSquares(Value * Value);
    }
    void Merge(const TAnalogSums& Later);
    // Neumaier's step.
    void AddSquares(double Value) {
      const double Sum = Squares + Value;
      SquaresCompensation += std::abs(Squares) >= std::abs(Value) ? (Squares - Sum) + Value : (Value - Sum) + Squares;
      Squares = Sum;
    }
  };
  static TAnalogSums RunSums(const TMeasureRun& Run, std::size_t Channel);
  // The edges and pulses of one digital lane.
  struct TEdges {
    std::uint64_t Rising = 0, Falling = 0;
    std::uint32_t FirstRiseUs = 0, LastRiseUs = 0, FirstFallUs = 0, LastFallUs = 0;
    std::uint64_t HighUs = 0;            // high time since the first rising edge
    std::uint64_t HighAtLastRiseUs = 0;  // the same up to the last rising edge
    TPulseWidths High, Low;
    void Rise(std::uint32_t TimeUs);
    void Fall(std::uint32_t TimeUs);
    // Later's edges followed ours; StartsHigh: its first line read 1.
    void Append(const TEdges& Later, bool StartsHigh);
  };

  void First(const TLogRecord& R) {
    FFirstUs = R.TimeUs;
    FStartQuad = R.Quad;
    FFirstBits = R.Bits;
  }
  void Next(const TLogRecord& R) {
    if (const std::uint8_t Changed = R.Bits ^ FLastBits) [[unlikely]]
      Edges(Changed, R);
    if (R.Quad != FLastQuad) [[unlikely]]
      Turn(R.Quad > FLastQuad ? 1 : -1);
  }
  void Edges(std::uint8_t Changed, const TLogRecord& R);
  void Turn(int Direction);
  void Velocity(std::uint32_t TimeUs, std::int32_t Count) {
    if (const auto V = FVelocity.Add(TimeUs, Count)) [[likely]] {
      KeepPeak(*V);
      FFilled = true;
    } else if (!FFilled) {  // before the window fills: a builder fed what came before sees these lines whole
      FHead.emplace_back(TimeUs, Count);
    }
  }
  // A run's first line or one of its changes.
  void RunChange(const TMeasureRun::TLine& L, bool RunStart);
  // The count a window earlier changes at the times due before BeforeUs; the velocity
  // is taken there when OnLines (they lie in the run, on lines of the last count).
  void PassDue(std::uint64_t BeforeUs, bool OnLines);
  double RunVelocity() const { return (double(FLastQuad) - *FWindowCount) * 1e6 / FVelocity.WindowUs(); }
  void KeepPeak(double V) {
    if (!FPeakVelocity || std::abs(V) > std::abs(*FPeakVelocity)) FPeakVelocity = V;
  }

  std::uint64_t FRecords = 0;
  std::uint32_t FFirstUs = 0, FLastUs = 0;
  std::int32_t FStartQuad = 0, FLastQuad = 0;
  std::uint8_t FFirstBits = 0, FLastBits = 0;
  int FDirection = 0;       // of the count's last move: 1 up, -1 down, 0 none yet
  int FFirstDirection = 0;  // the same of its first move
  std::uint64_t FReversals = 0;
  std::array<TAnalogSums, 2> FAnalog{};
  std::array<TEdges, 4> FEdges{};
  TVelocityWindow FVelocity;
  // (time, count) of the lines before the first velocity: those after a step back
  // that have none go without, in one pass as in parts.
  std::vector<std::pair<std::uint32_t, std::int32_t>> FHead;
  bool FFilled = false;  // the window gave a velocity
  // Fed runs, the velocity needs no window of lines: it changes only where the count
  // does, now or a window earlier. From AtUs on, the count a window earlier is Count.
  struct TDue {
    std::uint64_t AtUs;
    std::int32_t Count;
  };
  std::vector<TDue> FDue;  // in time order, from FDueFirst on
  std::size_t FDueFirst = 0;
  std::optional<std::int32_t> FWindowCount;  // none until a line lies a window back
  std::optional<double> FPeakVelocity;
};
