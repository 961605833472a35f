// What the readout shows at a cursor: the values of the line in effect there,
// with that line's time, and nothing past a log's last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/KnownStream.h"
#include "view/ReadoutMeasure.h"
#include "view/ReadoutText.h"
#include "support/TempDir.h"

namespace {
using namespace KnownStream;

constexpr char Dash[] = "\u2014";

// One line every 10 µs from 0 to 4990 µs, the count equal to the time.
std::string SparseLog() {
  std::string Log = CsvHeader;
  for (std::uint32_t T = 0; T < 5000; T += 10)
    Log += std::to_string(T) + ",0.25,0.5," + std::to_string(T) + ",0,0,1,0\r\n";
  return Log;
}

std::vector<std::string> Values(const std::vector<TReadoutRow>& Rows, const std::string& Name, std::size_t From = 0) {
  const auto Row = std::find_if(Rows.begin() + static_cast<std::ptrdiff_t>(From), Rows.end(),
                                [&](const TReadoutRow& R) { return R.Name == Name; });
  return Row == Rows.end() ? std::vector<std::string>{"(no row " + Name + ")"} : Row->Values;
}

std::size_t RowIndex(const std::vector<TReadoutRow>& Rows, const std::string& Name) {
  return static_cast<std::size_t>(
      std::find_if(Rows.begin(), Rows.end(), [&](const TReadoutRow& R) { return R.Name == Name; }) - Rows.begin());
}

TReadout Cursors(double AUs, double BUs) {
  TReadout R;
  R.AUs = AUs;
  R.BUs = BUs;
  R.Range = {0, 4999};
  return R;
}

class TReadoutAtCursorsTest : public testing::Test {
 protected:
  TReadout Measured(TReadout R, const std::string* Reference = nullptr) {
    if (Reference) R.Reference.emplace();
    EXPECT_TRUE(MeasureLog(Sparse, R, R, DefaultVelocityWindowUs, nullptr));
    if (Reference) {
      EXPECT_TRUE(MeasureLog(*Reference, R, *R.Reference, DefaultVelocityWindowUs, nullptr));
    }
    return R;
  }
  TTempDir Dir;
  const std::string Sparse = (Dir.Path() / "sparse.csv").string();
  const std::string Known = (Dir.Path() / "known.csv").string();
  void SetUp() override {
    WriteFile(Sparse, SparseLog());
    WriteFile(Known, MakeLog());
  }
};

// Between lines, and nearer the next one than the one in effect: the time shown
// is that of the line whose values are shown, and so is Δt.
TEST_F(TReadoutAtCursorsTest, ACursorShowsTheTimeOfTheLineItReads) {
  const struct {
    double AUs, BUs;
    std::uint32_t LineA, LineB;
  } Cases[] = {{1237.6, 2461.2, 1230, 2460}, {1239.9, 1240, 1230, 1240}, {20, 4990.7, 20, 4990}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.AUs) + " " + std::to_string(C.BUs));
    const TReadout Between = Measured(Cursors(C.AUs, C.BUs));
    ASSERT_TRUE(Between.AtA && Between.AtB);
    ASSERT_EQ(C.LineA, Between.AtA->TimeUs);
    ASSERT_EQ(C.LineB, Between.AtB->TimeUs);
    // The rows of cursors placed on those lines exactly.
    const std::vector<TReadoutRow> Shown = ReadoutRows(Between),
                                   OnLines = ReadoutRows(Measured(Cursors(C.LineA, C.LineB)));
    for (const char* Name : {"A", "B", "\u0394t (B \u2212 A)", "1/\u0394t"})
      EXPECT_EQ(Values(OnLines, Name), Values(Shown, Name)) << Name;
    EXPECT_EQ(std::to_string(C.LineA), Values(Shown, "Quad")[0]);
  }
  // Until the lines are read, the cursors' own times.
  EXPECT_EQ(Values(ReadoutRows(Cursors(1237, 2461)), "A"), Values(ReadoutRows(Cursors(1237, 2461.2)), "A"));
}

// The known log ends at 3999 µs, the sparse one at 4990 µs: past either's last
// line, that log has no values, beside the other's.
TEST_F(TReadoutAtCursorsTest, PastALogsLastLineItsValuesAreDashes) {
  const TReadout Side = Measured(Cursors(3999.5, 4500.2), &Known);
  ASSERT_TRUE(Side.Reference);
  ASSERT_TRUE(Side.Reference->AtA);
  EXPECT_EQ(3999u, Side.Reference->AtA->TimeUs) << "within its last microsecond: its last line";
  EXPECT_FALSE(Side.Reference->AtB);
  EXPECT_FALSE(Side.Reference->VelocityAtB);
  const std::vector<TReadoutRow> Rows = ReadoutRows(Side);
  const std::size_t AtB = RowIndex(Rows, "Values at B");
  EXPECT_EQ((std::vector<std::string>{"4500", Dash}), Values(Rows, "Quad", AtB));
  EXPECT_EQ((std::vector<std::string>{"1", Dash}), Values(Rows, "D2", AtB));
  // And the other way round: the burst is the one that has ended.
  TReadout Reversed = Cursors(1000.5, 4990.5);
  Reversed.Reference.emplace();
  ASSERT_TRUE(MeasureLog(Known, Reversed, Reversed, DefaultVelocityWindowUs, nullptr));
  ASSERT_TRUE(MeasureLog(Sparse, Reversed, *Reversed.Reference, DefaultVelocityWindowUs, nullptr));
  EXPECT_FALSE(Reversed.AtB);
  ASSERT_TRUE(Reversed.Reference->AtB);
  EXPECT_EQ(4990u, Reversed.Reference->AtB->TimeUs);
  const std::vector<TReadoutRow> Other = ReadoutRows(Reversed);
  EXPECT_EQ((std::vector<std::string>{Dash, "4990"}), Values(Other, "Quad", RowIndex(Other, "Values at B")));
}
}  // namespace
