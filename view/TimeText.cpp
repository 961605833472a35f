#include "view/TimeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "view/RoundSteps.h"

namespace {
// Labels as near as the steps allow to this many columns apart.
constexpr double NearestColumns = 80, FarthestColumns = 120;
constexpr double LabelGap = 12;  // columns at least between two labels' texts

// The first step at least NearestColumns apart, or the one before it when that
// falls short of the band by less than this one overshoots it.
double BandStep(double MicrosPerColumn) {
  double Before = 0, Step = 1;
  while (Step / MicrosPerColumn < NearestColumns) Before = std::exchange(Step, NextRoundStep(Step));
  const double Columns = Step / MicrosPerColumn;
  if (Before > 0 && Columns > FarthestColumns &&
      NearestColumns / (Before / MicrosPerColumn) < Columns / FarthestColumns)
    return Before;
  return Step;
}

struct TTimeUnit {
  const char* Name;
  double Us;
};

// The unit the largest of the labels reads best in.
TTimeUnit UnitFor(double LargestUs) {
  if (LargestUs >= 1e6) return {"s", 1e6};
  if (LargestUs >= 1e3) return {"ms", 1e3};
  return {"\u00B5s", 1};
}

// Tick texts at Step from Origin: as many decimals of the unit as the step needs.
TTimeTicks TicksAt(double Begin, double End, double Step, double Origin, bool Relative) {
  const double First = std::ceil((Begin - Origin) / Step), Last = std::floor((End - Origin) / Step);
  const TTimeUnit Unit = UnitFor(std::max(std::abs(First), std::abs(Last)) * Step);
  const int Decimals = std::max(0, -static_cast<int>(std::floor(std::log10(Step / Unit.Us) + 1e-9)));
  TTimeTicks Ticks{{}, std::string(Unit.Name) + (Relative ? " from A" : "")};
  for (double K = First; K <= Last; ++K) {
    const std::string Text = FixedText(K * Step / Unit.Us, Decimals);
    Ticks.Ticks.push_back({Origin + K * Step, (Relative && K > 0 ? "+" : "") + Text});
  }
  return Ticks;
}
}  // namespace

TTimeTicks TimeTicks(double Begin, double End, double MicrosPerColumn, std::optional<double> OriginUs,
                     const std::function<double(const std::string&)>& LabelColumns) {
  if (!(MicrosPerColumn > 0)) return {{}, "s"};
  for (double Step = BandStep(MicrosPerColumn);; Step = NextRoundStep(Step)) {
    TTimeTicks Ticks = TicksAt(Begin, End, Step, OriginUs.value_or(0), OriginUs.has_value());
    double Widest = 0;
    for (const TTimeTick& T : Ticks.Ticks) Widest = std::max(Widest, LabelColumns(T.Text));
    if (Widest + LabelGap <= Step / MicrosPerColumn || Ticks.Ticks.size() < 2) return Ticks;
  }
}

std::string FixedText(double Value, int Decimals) {
  char Text[400];
  // Adding 0 turns -0 into 0.
  const auto R = std::to_chars(Text, Text + sizeof Text, Value + 0.0, std::chars_format::fixed, Decimals);
  return {Text, R.ptr};
}

std::string SecondsText(double Micros, int Decimals) { return FixedText(Micros / 1e6, Decimals); }

int SpanDecimals(double Span, int Fewest) {
  const int Decimals = Span > 0 ? static_cast<int>(std::ceil(1 - std::log10(Span))) : 2;
  return std::clamp(Decimals, Fewest, 6);
}

std::string CountText(std::uint64_t Count) {
  std::string Digits = std::to_string(Count);
  for (auto I = static_cast<std::ptrdiff_t>(Digits.size()) - 3; I > 0; I -= 3)
    Digits.insert(static_cast<std::size_t>(I), 1, ',');
  return Digits;
}
