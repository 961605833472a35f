#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/KnownStream.h"
#include "view/ExportPlan.h"
#include "logread/LogFile.h"
#include "support/TempDir.h"

namespace {
using namespace KnownStream;

TEST(ExportPlan, CountsTheLinesAndTheBytesOfTheRange) {
  TTempDir Dir;
  const std::string Log = MakeLog();
  WriteFile(Dir / "known.csv", Log);
  const TLogFile File(Dir / "known.csv");
  const auto Snapshot = ReadSnapshot(Dir / "known.csv");
  const std::size_t Header = sizeof CsvHeader - 1;
  // The bytes of the lines from time First to Last, both included.
  const auto LinesBytes = [&](std::uint32_t First, std::uint32_t Last) {
    std::size_t Begin = Header, End;
    for (std::uint32_t T = 0; T < First && T < Records; ++T) Begin = Log.find('\n', Begin) + 1;
    End = Begin;
    for (std::uint32_t T = First; T <= Last && T < Records; ++T) End = Log.find('\n', End) + 1;
    return End - Begin;
  };
  const struct {
    std::uint32_t First, Last;
    std::uint64_t Lines;
  } Cases[] = {{0, Records - 1, Records}, {100, 199, 100}, {3990, 5000, 10}, {5000, 6000, 0}};
  for (const auto& C : Cases) {
    const TExportPlan Plan = PlanExport(File, *Snapshot, C.First, C.Last, false);
    EXPECT_TRUE(Plan.LinesExact) << C.First;
    EXPECT_EQ(Plan.Lines, C.Lines) << C.First;
    EXPECT_EQ(Plan.Bytes, Header + LinesBytes(C.First, C.Last)) << C.First;
  }
  // The envelope's estimate: whole buckets exactly, a part of one in proportion.
  EXPECT_EQ(EstimatedRecords(*Snapshot, 0, Records - 1), Records);
  EXPECT_NEAR(static_cast<double>(EstimatedRecords(*Snapshot, 1000, 1999)), 1000, Snapshot->BucketWidthUs());
}

// A range of a log whose time steps back: counted and sized, its lines are those of
// the whole log whose time lies in it.
TEST(ExportPlan, WhereTheTimeStepsBackCountsEveryLineInTheRange) {
  TTempDir Dir;
  WriteFile(Dir / "steps.csv", MakeSteppingLog());
  const TLogFile File(Dir / "steps.csv");
  const auto Snapshot = ReadSnapshot(Dir / "steps.csv");
  ASSERT_EQ(Snapshot->Summary.StepsBack, 2u);
  const struct {
    std::uint32_t First, Last;
  } Cases[] = {{0, Records - 1}, {600, 700}, {1400, 1600}, {1800, 1800}, {1500, 2000}, {0, 499}, {5000, 6000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.First) + ".." + std::to_string(C.Last));
    const std::string Slice = SteppingSlice(C.First, C.Last);
    const TExportPlan Plan = PlanExport(File, *Snapshot, C.First, C.Last, false);
    EXPECT_TRUE(Plan.LinesExact);
    EXPECT_TRUE(Plan.BytesExact);
    EXPECT_EQ(Plan.Lines, static_cast<std::uint64_t>(std::count(Slice.begin(), Slice.end(), '\n')) - 1);
    EXPECT_EQ(Plan.Bytes, Slice.size());
  }
}

TEST(ExportPlan, SaysWhatWillBeWrittenAndWarnsWhereItMatters) {
  const std::string Spreadsheet =
      "More than 1,048,576 lines: spreadsheets keep only that many rows and drop the rest without a word.";
  const std::string DuringBurst = "The burst is still being written: only what has reached the disk is exported.";
  const struct {
    TExportPlan Plan;
    std::vector<std::string> Lines;
  } Cases[] = {
      {{1500000, 2500000, 1000001, true, 57000106, false},
       {"Range: 1.5 s to 2.5 s", "Lines: 1,000,001 after the header", "Size: 57.0001 MB"}},
      // With the header, just as many rows as a spreadsheet keeps.
      {{0, 1048574, 1048575, false, 59768832, false},
       {"Range: 0 s to 1.04857 s", "Lines: about 1,048,575 after the header", "Size: 59.7688 MB"}},
      {{0, 1048575, 1048576, true, 59768889, true},
       {"Range: 0 s to 1.04858 s", "Lines: 1,048,576 after the header", "Size: 59.7689 MB", Spreadsheet, DuringBurst}},
      // Lines kept from all over a log whose time steps back.
      {{2000000, 2100000, 150000, false, 8550057, false, false},
       {"Range: 2 s to 2.1 s", "Lines: about 150,000 after the header", "Size: about 8.55006 MB"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(ExportPlanLines(C.Plan), C.Lines);
}
}  // namespace
