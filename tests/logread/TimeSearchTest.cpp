#include "logread/TimeSearch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "export/SliceExport.h"
#include "logread/LogFile.h"
#include "logread/LogStreams.h"
#include "logread/TimeOrder.h"
#include "support/WriteHook.h"

namespace {

// A log of 40,000 lines (2.3 MB, so that the bisection has room) whose device
// counter wraps at time 20001, with jumps in time, repeated times (twice at
// 24998), and a partial line at the end as while it is being written.
class SearchLog : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    const auto Stream =
        RandomStream(40000, 134217727 - 20000, 9, {{1, 0}, {100, 5000}, {101, 2}, {20000, 0}, {20001, 0}, {30000, 77}});
    Text = new std::string(ReplayLog(Path(), Stream));
    WriteFile(Path(), *Text + "89079,0.5,0.25,");
    Lines = new std::vector<TCsvLine>(CsvLines(*Text));
  }
  static void TearDownTestSuite() {
    delete Lines;
    delete Text;
    delete Dir;
  }
  static std::string Path() { return *Dir / "log.csv"; }

  // The first line at or after TimeUs, from the lines in memory.
  static std::uint64_t WalkTo(std::uint32_t TimeUs) {
    const auto Found =
        std::partition_point(Lines->begin(), Lines->end(), [&](const TCsvLine& L) { return L.TimeUs < TimeUs; });
    return Found == Lines->end() ? Text->size() : Found->Offset;
  }

  static TTempDir* Dir;
  static std::string* Text;  // without the partial line
  static std::vector<TCsvLine>* Lines;
};
TTempDir* SearchLog::Dir;
std::string* SearchLog::Text;
std::vector<TCsvLine>* SearchLog::Lines;

TEST_F(SearchLog, TheLogIsWhatTheCasesNeed) {
  ASSERT_EQ(40000u, Lines->size());
  EXPECT_EQ(0u, Lines->at(1).TimeUs);          // a repeat at the start
  EXPECT_EQ(5098u, Lines->at(100).TimeUs);     // a jump of 5000
  EXPECT_EQ(20001u, Lines->at(15002).TimeUs);  // the first record after the wrap
  EXPECT_EQ(20000u, Lines->at(15001).TimeUs);
  EXPECT_EQ(24998u, Lines->at(20001).TimeUs);  // three records at one time
  EXPECT_EQ(24998u, Lines->at(19999).TimeUs);
  TLogFile File(Path());
  EXPECT_EQ(Text->size(), File.End());
  EXPECT_GT(File.Size(), File.End());
}

TEST_F(SearchLog, FindsTimesAsAWalkThroughTheLinesDoes) {
  // Every eleventh time, and every time near the lines that do not follow their
  // previous line by one.
  std::vector<std::uint32_t> Times;
  const std::uint32_t Last = Lines->back().TimeUs;
  for (std::uint32_t TimeUs = 0; TimeUs <= Last + 2; TimeUs += 11) Times.push_back(TimeUs);
  for (std::size_t I = 1; I < Lines->size(); ++I)
    if (Lines->at(I).TimeUs != Lines->at(I - 1).TimeUs + 1)
      for (std::uint32_t TimeUs = Lines->at(I - 1).TimeUs - 3; TimeUs <= Lines->at(I).TimeUs + 3; ++TimeUs)
        Times.push_back(TimeUs);
  for (std::uint32_t TimeUs = 19990; TimeUs <= 20010; ++TimeUs) Times.push_back(TimeUs);  // the wrap
  TLogFile File(Path());
  for (const std::uint32_t TimeUs : Times) ASSERT_EQ(WalkTo(TimeUs), FindTime(File, TimeUs)) << "time " << TimeUs;
  EXPECT_EQ(File.End(), FindTime(File, LastMicrosecond));
}

TEST_F(SearchLog, ReadsTheRecordsOfARange) {
  struct TCase {
    std::uint32_t First, Last;
    std::size_t Max;
  };
  const std::uint32_t End = Lines->back().TimeUs;
  const TCase Cases[] = {
      {0, 10, 1000},               // the repeated first time
      {150, 5200, 100000},         // across the jump of 5000
      {150, 5200, 30},             // cut short
      {19990, 20020, 1000},        // across the wrap
      {24990, 25010, 1000},        // the repeats
      {End - 5, End + 100, 1000},  // the end, without the partial line
      {End + 1, End + 100, 10},    // nothing
      {300, 200, 10},              // nothing either
  };
  TLogFile File(Path());
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.First) + ".." + std::to_string(Case.Last));
    std::vector<TCsvLine> Expected;
    for (const TCsvLine& L : *Lines)
      if (L.TimeUs >= Case.First && L.TimeUs <= Case.Last) Expected.push_back(L);
    const TRecordRange Range = ReadRange(File, Case.First, Case.Last, Case.Max);
    EXPECT_EQ(Expected.size() <= Case.Max, Range.Complete);
    Expected.resize(std::min(Expected.size(), Case.Max));
    ASSERT_EQ(Expected.size(), Range.Records.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
      const TLogRecord& R = Range.Records[I];
      EXPECT_EQ(Expected[I].TimeUs, R.TimeUs);
      EXPECT_EQ(Expected[I].Volts[0], R.Volts[0]);
      EXPECT_EQ(Expected[I].Volts[1], R.Volts[1]);
      EXPECT_EQ(Expected[I].Quad, R.Quad);
      EXPECT_EQ(Expected[I].Bits, R.Bits);
      EXPECT_EQ(Expected[I].Simultaneous, R.Simultaneous);
    }
  }
}

TEST_F(SearchLog, ExportsASliceByteForByte) {
  struct TCase {
    std::uint32_t First, Last;
  };
  const std::uint32_t End = Lines->back().TimeUs;
  const TCase Cases[] = {{0, 0},         {120, 5100},    {3000, 5000},         {19990, 20020},
                         {24998, 24998}, {24990, 25010}, {0, LastMicrosecond}, {End + 1, End + 5}};
  TLogFile File(Path());
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.First) + ".." + std::to_string(Case.Last));
    std::string Expected = Text->substr(0, Text->find('\n') + 1);
    std::uint64_t Count = 0;
    for (const TCsvLine& L : *Lines)
      if (L.TimeUs >= Case.First && L.TimeUs <= Case.Last) {
        Expected += L.Text;
        ++Count;
      }
    EXPECT_EQ(Count, ExportSlice(File, Case.First, Case.Last, *Dir / "slice.csv").Lines);
    EXPECT_EQ(Expected, ReadFile(*Dir / "slice.csv"));
    // Told the time steps back, it picks the same lines out of the whole log.
    const std::string Picked = *Dir / "picked.csv";
    EXPECT_EQ(Count, ExportSlice(File, Case.First, Case.Last, Picked, nullptr, TTimeOrder::StepsBack).Lines);
    EXPECT_EQ(Expected, ReadFile(Picked));
  }
}

TEST_F(SearchLog, ASliceNeverReplacesItsOwnLog) {
  TLogFile File(Path());
  EXPECT_THROW(ExportSlice(File, 0, 10, Path()), EFCreateError);
  EXPECT_EQ(40000u, CsvLines(ReadFile(Path())).size());
}

TEST_F(SearchLog, FindsTheRecordInEffectAtATime) {
  TLogFile File(Path());
  const std::uint32_t Last = Lines->back().TimeUs;
  const std::uint32_t Times[] = {0,     1,     2,     97,    98,    99,       2000, 5098,     5099,
                                 20000, 20001, 24997, 24998, 24999, Last - 1, Last, Last + 1, LastMicrosecond};
  for (const std::uint32_t TimeUs : Times) {
    // The last line at or before the time, by a walk; the first when there is none.
    const auto After =
        std::partition_point(Lines->begin(), Lines->end(), [&](const TCsvLine& L) { return L.TimeUs <= TimeUs; });
    const TCsvLine& Expected = After == Lines->begin() ? Lines->front() : *(After - 1);
    const std::optional<TLogRecord> Got = RecordAt(File, TimeUs);
    ASSERT_TRUE(Got) << TimeUs;
    EXPECT_EQ(Expected.TimeUs, Got->TimeUs) << TimeUs;
    EXPECT_EQ(Expected.Quad, Got->Quad) << TimeUs;
    EXPECT_EQ(Expected.Volts[0], Got->Volts[0]) << TimeUs;
  }
  // The repeated time: the last of its lines.
  EXPECT_EQ(Lines->at(20001).Quad, RecordAt(File, 24998)->Quad);
}

// A FIFO or a device would take the slice nowhere, or wait forever for a reader.
TEST_F(SearchLog, ASliceGoesOnlyToARegularOrNewFile) {
  TLogFile File(Path());
  const std::string Fifo = *Dir / "fifo.csv";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  for (const std::string& Out : {Fifo, std::string("/dev/null"), Dir->Path().string()}) {
    try {
      ExportSlice(File, 0, 10, Out);
      ADD_FAILURE() << Out << ": exported";
    } catch (const EFCreateError& E) {
      EXPECT_EQ(std::string(E.what()), "Cannot create file " + Out + ": not a regular file");
    }
  }
  std::filesystem::remove(Fifo);
}

// A slice cut short would read as a shorter log: a failed or cancelled export
// leaves the file that was there as it was, and nothing of its own.
TEST_F(SearchLog, ASliceThatFailsOrIsCancelledLeavesTheOldFile) {
  TLogFile File(Path());
  const std::string Out = *Dir / "slice.csv";
  WriteFile(Out, "an earlier slice");
  {
    TFullDisk Disk(100000);  // well within the slice, then the disk is full
    try {
      ExportSlice(File, 0, LastMicrosecond, Out);
      ADD_FAILURE() << "the export went through";
    } catch (const EWriteError& E) {
      EXPECT_EQ(std::string(E.what()), "Cannot write '" + Out + "': No space left on device");
    }
  }
  EXPECT_EQ(ReadFile(Out), "an earlier slice");
  const std::atomic<bool> Cancel{true};
  const TSliceExport Cancelled = ExportSlice(File, 0, LastMicrosecond, Out, &Cancel);
  EXPECT_TRUE(Cancelled.Cancelled);
  EXPECT_EQ(ReadFile(Out), "an earlier slice");
  for (const auto& Entry : std::filesystem::directory_iterator(Dir->Path()))
    EXPECT_FALSE(Entry.path().string().ends_with(".part")) << Entry.path();
}

// A device whose timestamps step back 8 ms, and later 0.1 ms, over a log of several of
// the reading's chunks: a range's lines lie in stretches anywhere in it.
class SliceStepsBack : public testing::Test {
 protected:
  void SetUp() override {
    Text = ReplayLog(Path(), RandomStream(40000, 1000, 3, {{15000, 0u - 8000}, {30000, 300}, {30001, 0u - 100}}));
    Lines = CsvLines(Text);
  }
  std::string Path() const { return Dir / "log.csv"; }

  // The header and the log's lines whose time lies in [First, Last], in its order.
  std::string Filtered(std::uint32_t First, std::uint32_t Last) const {
    std::string Slice = Text.substr(0, Text.find('\n') + 1);
    for (const TCsvLine& L : Lines)
      if (L.TimeUs >= First && L.TimeUs <= Last) Slice += L.Text;
    return Slice;
  }

  TTempDir Dir;
  std::string Text;
  std::vector<TCsvLine> Lines;
};

TEST_F(SliceStepsBack, TakesEveryLineWhoseTimeLiesInTheRange) {
  // The stretches of lines in [First, Last], to show the cases need more than one.
  const auto Stretches = [&](std::uint32_t First, std::uint32_t Last) {
    std::size_t Count = 0;
    for (std::size_t I = 0; I < Lines.size(); ++I)
      Count += Lines[I].TimeUs >= First && Lines[I].TimeUs <= Last &&
               (I == 0 || Lines[I - 1].TimeUs < First || Lines[I - 1].TimeUs > Last);
    return Count;
  };
  const std::uint32_t End = LastMicrosecond, Last = Lines.back().TimeUs;
  const struct {
    const char* Name;
    std::uint32_t First, Last;
    std::size_t Stretches;
  } Cases[] = {
      {"met twice", 8000, 12000, 2},
      {"met where the time came back", 7000, 7000, 2},
      {"only before the steps", 0, 6998, 1},
      {"across the second step", Lines[29990].TimeUs, Lines[30010].TimeUs, 2},
      {"one time, after the gap and after the step", Lines[30000].TimeUs, Lines[30000].TimeUs, 2},
      {"all but the first line", 1, End, 1},
      {"from the start", 0, 9000, 2},
      {"none", Last + 1000, End, 0},
  };
  TLogFile File(Path());
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Stretches(C.First, C.Last), C.Stretches);
    const std::string Expected = Filtered(C.First, C.Last);
    for (const TTimeOrder Order : {TTimeOrder::Unknown, TTimeOrder::StepsBack}) {
      const TSliceExport Slice = ExportSlice(File, C.First, C.Last, Dir / "slice.csv", nullptr, Order);
      EXPECT_EQ(Slice.Lines, CsvLines(Expected).size());
      EXPECT_EQ(ReadFile(Dir / "slice.csv"), Expected);
    }
  }
}

TEST_F(SliceStepsBack, ACancelledOrFailedPickLeavesTheOldFile) {
  const std::string Out = Dir / "slice.csv";
  WriteFile(Out, "an earlier slice");
  const std::atomic<bool> Cancel{true};
  EXPECT_TRUE(ExportSlice(TLogFile(Path()), 8000, 12000, Out, &Cancel, TTimeOrder::StepsBack).Cancelled);
  EXPECT_EQ(ReadFile(Out), "an earlier slice");
  // A line without a time, far from the range, cannot be told to lie outside it.
  std::string Broken = Text;
  Broken.insert(Lines[35000].Offset, "x");
  WriteFile(Path(), Broken);
  try {
    ExportSlice(TLogFile(Path()), 8000, 12000, Out, nullptr, TTimeOrder::StepsBack);
    ADD_FAILURE() << "the export went through";
  } catch (const ELogFormatError& E) {
    EXPECT_NE(std::string(E.what()).find("expected the time"), std::string::npos) << E.what();
  }
  EXPECT_EQ(ReadFile(Out), "an earlier slice");
}

TEST(TimeSearch, AHeaderOnlyLogHasNothingToFind) {
  TTempDir Dir;
  ReplayLog(Dir / "log.csv", {{0, 0, 0, 10}});
  TLogFile File(Dir / "log.csv");
  EXPECT_EQ(File.DataOffset(), File.End());
  EXPECT_EQ(File.End(), FindTime(File, 0));
  EXPECT_TRUE(ReadRange(File, 0, 100, 10).Records.empty());
  EXPECT_FALSE(RecordAt(File, 5));
  EXPECT_EQ(0u, ExportSlice(File, 0, 100, Dir / "slice.csv").Lines);
  EXPECT_EQ(ReadFile(Dir / "log.csv"), ReadFile(Dir / "slice.csv"));
}

TEST(TimeSearch, ALogThatGrowsIsSeenAfterARefresh) {
  TTempDir Dir;
  const std::string Text = ReplayLog(Dir / "log.csv", RandomStream(1000, 50, 2, {}));
  const std::size_t Cut = Text.find('\n', Text.size() / 2) + 1;
  WriteFile(Dir / "log.csv", Text.substr(0, Cut + 7));
  TLogFile File(Dir / "log.csv");
  EXPECT_EQ(Cut, File.End());
  WriteFile(Dir / "log.csv", Text);
  File.Refresh();
  EXPECT_EQ(Text.size(), File.End());
  EXPECT_EQ(999u, ReadRange(File, 999, 999, 10).Records.at(0).TimeUs);
}

}  // namespace
