// The time axis' ticks: round steps about 80-120 columns apart, in s, ms or µs,
// from the trigger or from cursor A.
#include <gtest/gtest.h>

#include <cmath>

#include "view/TimeText.h"

namespace {
// Seven columns a character, as a small proportional font takes.
double Narrow(const std::string& Text) { return 7.0 * static_cast<double>(Text.size()); }

std::vector<std::string> Texts(const TTimeTicks& Ticks) {
  std::vector<std::string> Out;
  for (const TTimeTick& T : Ticks.Ticks) Out.push_back(T.Text);
  return Out;
}

TEST(TimeAxis, RoundStepsInTheUnitThatReadsBest) {
  const struct {
    double Begin, End, MicrosPerColumn;
    std::optional<double> Origin;
    std::string Unit;
    std::vector<std::string> Texts;
  } Cases[] = {
      // 8 s in 800 columns: a label a second, 100 columns apart.
      {0, 8e6, 1e4, std::nullopt, "s", {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      // 500 ms in 500 columns: 100 ms apart.
      {0, 5e5, 1e3, std::nullopt, "ms", {"0", "100", "200", "300", "400", "500"}},
      // Zoomed in far from the trigger: seconds, to the step's decimals.
      {4157290, 4157690, 1, std::nullopt, "s", {"4.1573", "4.1574", "4.1575", "4.1576"}},
      // From cursor A: signed, in the unit of the largest.
      {1000,
       1100,
       0.125,
       1050,
       "\u00B5s from A",
       {"-50", "-40", "-30", "-20", "-10", "0", "+10", "+20", "+30", "+40", "+50"}},
      {0, 8e6, 1e4, 2.5e6, "s from A", {"-2", "-1", "0", "+1", "+2", "+3", "+4", "+5"}},
      {-2e5, 2e5, 500, std::nullopt, "ms", {"-200", "-150", "-100", "-50", "0", "50", "100", "150", "200"}},
  };
  for (const auto& C : Cases) {
    const TTimeTicks Ticks = TimeTicks(C.Begin, C.End, C.MicrosPerColumn, C.Origin, Narrow);
    EXPECT_EQ(C.Unit, Ticks.Unit) << C.Begin << " " << C.MicrosPerColumn;
    EXPECT_EQ(C.Texts, Texts(Ticks)) << C.Begin << " " << C.MicrosPerColumn;
    for (const TTimeTick& T : Ticks.Ticks) EXPECT_TRUE(T.Us >= C.Begin && T.Us <= C.End) << T.Us;
  }
  // A step of 1 µs at least, however far zoomed in.
  const TTimeTicks Near = TimeTicks(0, 2.5, 0.005, std::nullopt, Narrow);
  EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), Texts(Near));
  EXPECT_EQ("\u00B5s", Near.Unit);
}

// At every zoom, the labels stand as near to 80-120 columns apart as steps of 1,
// 2 and 5 allow, and never so close that their texts meet.
TEST(TimeAxis, LabelsAboutEightyToAHundredAndTwentyColumnsApart) {
  for (const auto& Width :
       {std::function<double(const std::string&)>(Narrow),
        std::function<double(const std::string&)>([](const std::string& T) { return 14.0 * T.size(); })}) {
    for (double MicrosPerColumn = 0.02; MicrosPerColumn < 1e5; MicrosPerColumn *= 1.07) {
      const double Begin = 3.3e6;
      const TTimeTicks Ticks = TimeTicks(Begin, Begin + 1000 * MicrosPerColumn, MicrosPerColumn, std::nullopt, Width);
      ASSERT_GE(Ticks.Ticks.size(), 2u) << MicrosPerColumn;
      const double Step = Ticks.Ticks[1].Us - Ticks.Ticks[0].Us;
      const double Power = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
      const double Leading = std::round(Step / Power);
      EXPECT_TRUE(Leading == 1 || Leading == 2 || Leading == 5) << Step;
      EXPECT_GE(Step, 1.0);
      const double Columns = Step / MicrosPerColumn;
      double Widest = 0;
      for (const TTimeTick& T : Ticks.Ticks) Widest = std::max(Widest, Width(T.Text));
      EXPECT_GE(Columns, Widest + 12) << MicrosPerColumn;
      // The round steps nearest the band, unless a smaller step's texts would meet.
      EXPECT_GE(Columns, 62) << MicrosPerColumn;
      const double Smaller = Step / (Leading == 5 ? 2.5 : 2);
      if (Smaller >= 1 && Smaller / MicrosPerColumn >= Widest + Width("0") + 12)
        EXPECT_LE(Columns, 155) << MicrosPerColumn;
    }
  }
}
}  // namespace
