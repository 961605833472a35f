// The exports of a log with gaps, a wrap of the device's time counter and lines with
// the ninth field: the CSV slice against the log's own lines, the HDF5 file read
// back with h5py against the CSV slice of the same range.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ExportCommand.h"
#include "export/LogExport.h"
#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "logread/LogStreams.h"
#include "logread/TimeOrder.h"
#include "support/ExitStatus.h"

namespace {

// More than two of the HDF5 writer's chunks, so that the last one is partial.
constexpr std::uint32_t Records = 140000;
// The device's 27-bit counter wraps 3000 records in.
constexpr std::uint32_t StartUs = (1u << 27) - 3000;

// The header and the lines of LogText whose time lies in Range, byte for byte.
std::string ExpectedSlice(const std::string& LogText, const TTimeRange& Range) {
  std::string Slice(LogHeader());
  for (const TCsvLine& L : CsvLines(LogText))
    if (L.TimeUs >= Range.FirstUs && L.TimeUs <= Range.LastUs) Slice += L.Text;
  return Slice;
}

// Exports Options.Range of the log at Log (whose text is LogText) as CSV and as HDF5
// beside it, named Name, and checks both; returns the records.
std::uint64_t CheckExports(const std::string& Log, const std::string& LogText, const TExportOptions& Options,
                           const std::string& Name) {
  const std::filesystem::path Dir = std::filesystem::path(Log).parent_path();
  const std::string Csv = Dir / (Name + ".csv"), H5 = Dir / (Name + ".h5");
  TExportOptions Plain = Options;
  Plain.Compress = false;
  const std::uint64_t Lines = ExportLog(Log, Csv, Plain);
  EXPECT_EQ(ReadFile(Csv), ExpectedSlice(LogText, Options.Range));
  if (VANTREL_WITH_HDF5) {
    EXPECT_EQ(ExportLog(Log, H5, Options), Lines);
    const std::string Command = std::string(VANTREL_PYTHON) + " " + VANTREL_CHECK_H5 + " '" + H5 + "' '" + Csv + "' " +
                                std::filesystem::path(Log).filename().string() + " " +
                                (Options.Compress ? "compressed" : "plain");
    EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 0) << Command;
  }
  return Lines;
}

class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    LogText = new std::string(
        ReplayLog(*Dir / "log.csv", RandomStream(Records, StartUs, 7, {{1000, 5}, {50000, 12345}, {120000, 2}})));
  }
  static void TearDownTestSuite() {
    delete LogText;
    delete Dir;
  }

  static std::string Log() { return *Dir / "log.csv"; }

  static std::string ExpectedSlice(const TTimeRange& Range) { return ::ExpectedSlice(*LogText, Range); }

  // Exports Range as CSV and as HDF5 and checks both; returns the records.
  static std::uint64_t CheckExports(const TTimeRange& Range, bool Compress, const std::string& Name) {
    return ::CheckExports(Log(), *LogText, {Range, Compress}, Name);
  }

  static TTempDir* Dir;
  static std::string* LogText;
};

TTempDir* ExportTest::Dir = nullptr;
std::string* ExportTest::LogText = nullptr;

TEST_F(ExportTest, TheLogHoldsWhatTheExportsMustCarry) {
  const std::vector<TCsvLine> Lines = CsvLines(*LogText);
  ASSERT_EQ(Lines.size(), Records);
  std::size_t Gaps = 0, Simultaneous = 0;
  for (std::size_t I = 1; I < Lines.size(); ++I) Gaps += Lines[I].TimeUs != Lines[I - 1].TimeUs + 1;
  for (const TCsvLine& L : Lines) Simultaneous += L.Simultaneous;
  EXPECT_EQ(Gaps, 3u);
  EXPECT_GT(Simultaneous, 100u);
}

TEST_F(ExportTest, WholeLogAndRangesMatchTheLog) {
  const std::uint32_t Last = CsvLines(*LogText).back().TimeUs;
  struct TCase {
    const char* Name;
    TTimeRange Range;
    std::uint64_t Lines;
  };
  const TCase Cases[] = {
      {"whole", {}, Records},
      // Record K's time is K, plus 4 from K = 1000, 12344 more from 50000, 1 more from 120000.
      {"across the wrap", {2990, 3009}, 20},
      {"from inside a gap to past another", {55000, 132359}, 120010 - 50000 + 1},
      {"one record", {2999, 2999}, 1},
      {"last record", {Last, 4000000000u}, 1},
      {"in a gap", {1000, 1003}, 0},
      {"past the end", {Last + 1, Last + 10}, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(CheckExports(C.Range, false, C.Name), C.Lines);
  }
}

TEST_F(ExportTest, CompressedHoldsTheSameValues) {
  EXPECT_EQ(CheckExports({}, true, "compressed"), Records);
  EXPECT_EQ(CheckExports({1000, 1003}, true, "compressed, no record"), 0u);
}

TEST_F(ExportTest, RefusesWhatItCannotWrite) {
  EXPECT_THROW(ExportLog(Log(), *Dir / "out.txt", {}), EExportFormatError);
  EXPECT_THROW(ExportLog(Log(), Log(), {}), EFCreateError);
  EXPECT_EQ(ReadFile(Log()), *LogText);
  EXPECT_THROW(ExportLog(*Dir / "missing.csv", *Dir / "out.csv", {}), EFOpenError);
  if (!VANTREL_WITH_HDF5) {
    EXPECT_THROW(ExportLog(Log(), *Dir / "out.h5", {}), EExportFormatError);
  }
}

TEST_F(ExportTest, BadLineLeavesNoHdf5File) {
  if (!VANTREL_WITH_HDF5) GTEST_SKIP() << "built without HDF5";
  std::string Broken = *LogText;
  Broken.insert(Broken.size() / 2, "x");
  const std::string Path = *Dir / "broken.csv", Out = *Dir / "broken.h5";
  WriteFile(Path, Broken);
  EXPECT_THROW(ExportLog(Path, Out, {}), ELogFormatError);
  EXPECT_FALSE(std::filesystem::exists(Out));
}

TEST_F(ExportTest, CommandLine) {
  const std::string Out = *Dir / "command.csv", Text = *Dir / "out.txt";
  struct TCase {
    std::vector<std::string_view> Arguments;
    int Status;
  };
  const std::string L = Log();
  const TCase Cases[] = {
      {{L, Out, "--from", "0.0000005", "--to", "0.0029994"}, 0},  // 1 to 2999 µs
      {{L, Out, "--from", "1e-3"}, 2},
      {{L, Out, "--from", "0.5", "--to", "0.25"}, 2},
      {{L, Out, "--to"}, 2},
      {{L}, 2},
      {{L, Out, Out}, 2},
      {{L, Out, "--fast"}, 2},
      {{L, Text}, 1},
  };
  for (const TCase& C : Cases) {
    std::ostringstream Err;
    EXPECT_EQ(RunExportCommand(C.Arguments, Err), C.Status) << C.Arguments.back() << ": " << Err.str();
    EXPECT_EQ(Err.str().empty(), C.Status == 0) << Err.str();
  }
  EXPECT_EQ(ReadFile(Out), ExpectedSlice({1, 2999}));  // the first case's, which is the only one written
}

// A device whose timestamps step back 60 ms, and later 0.1 ms, over more than two of
// the HDF5 writer's chunks: a range's lines lie in stretches all over the log, and both
// exports take every one of them, in the log's order.
TEST(ExportStepsBack, ARangeIsEveryLineWhoseTimeLiesInIt) {
  TTempDir Dir;
  const std::string Log = Dir / "steps.csv";
  const std::string Text =
      ReplayLog(Log, RandomStream(Records, 1000, 5, {{90000, 0u - 60000}, {120000, 300}, {120001, 0u - 100}}));
  const std::vector<TCsvLine> Lines = CsvLines(Text);
  const std::uint32_t End = LastMicrosecond;
  const struct {
    const char* Name;
    TTimeRange Range;
  } Cases[] = {
      {"met twice", {40000, 50000}},
      {"across the step back", {80000, 95000}},
      {"around the second step", {Lines[119990].TimeUs, Lines[120010].TimeUs}},
      {"all but the first line", {1, End}},
      {"none", {Lines.back().TimeUs + 1, End}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::uint64_t Expected = CsvLines(ExpectedSlice(Text, C.Range)).size();
    for (const TTimeOrder Order : {TTimeOrder::Unknown, TTimeOrder::StepsBack}) {
      const std::string Name = std::string(C.Name) + (Order == TTimeOrder::Unknown ? ", unknown" : ", steps back");
      EXPECT_EQ(CheckExports(Log, Text, {C.Range, false, nullptr, Order}, Name), Expected);
    }
  }
  const TTimeRange Twice{40000, 50000};
  EXPECT_EQ(CheckExports(Log, Text, {Twice, true, nullptr, TTimeOrder::Unknown}, "compressed"),
            CsvLines(ExpectedSlice(Text, Twice)).size());
}

}  // namespace
