// Exports read in parts on threads of their own against the same exports read in one
// part: the CSV slice byte for byte, HDF5 (plain and compressed) value for value, with
// the parts' cuts on every line of a small log, in the chunks of a longer one, and
// where lines are kept by their time. A bad line, a full disk and a cancel do what
// they do in one part.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/LogExport.h"
#include "logread/LineParts.h"
#include "logread/LogFile.h"
#include "logread/LogStreams.h"
#include "support/ExitStatus.h"
#include "support/WriteHook.h"

namespace {

namespace fs = std::filesystem;

constexpr TPartSplit OnePart{1, 1};
// Split: as many parts as threads, however small.
constexpr TPartSplit Parts(unsigned Threads) { return {Threads, 1}; }

// Holds the exports of a range in parts to those in one part.
class TPartExports {
 public:
  explicit TPartExports(fs::path Dir) : FDir(std::move(Dir)) {}

  // Exports Options.Range of Log in one part and in Split's, as CSV (compared here)
  // and as HDF5, plain and compressed (compared by Verify).
  void Compare(const std::string& Log, TExportOptions Options, const TPartSplit& Split) {
    const std::string Name = (FDir / std::to_string(FExports++)).string();
    Options.Compress = false;
    Options.Split = OnePart;
    const std::uint64_t Lines = ExportLog(Log, Name + "-one.csv", Options);
    Options.Split = Split;
    EXPECT_EQ(ExportLog(Log, Name + "-parts.csv", Options), Lines);
    EXPECT_TRUE(ReadFile(Name + "-parts.csv") == ReadFile(Name + "-one.csv")) << Name;
    if (!VANTREL_WITH_HDF5) return;
    for (const bool Compress : {false, true}) {
      const std::string Kind = Compress ? "-compressed" : "-plain";
      Options.Compress = Compress;
      Options.Split = OnePart;
      EXPECT_EQ(ExportLog(Log, Name + Kind + "-one.h5", Options), Lines);
      Options.Split = Split;
      EXPECT_EQ(ExportLog(Log, Name + Kind + "-parts.h5", Options), Lines);
      FPairs += " '" + Name + Kind + "-one.h5' '" + Name + Kind + "-parts.h5'";
    }
  }

  // Reads every pair of HDF5 files back with h5py.
  void Verify() const {
    if (FPairs.empty()) return;
    const std::string Command = std::string(VANTREL_PYTHON) + " " + VANTREL_SAME_H5 + FPairs;
    EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 0);
  }

 private:
  fs::path FDir;
  int FExports = 0;
  std::string FPairs;
};

// The whole log, and a range that starts and ends inside it.
std::vector<TTimeRange> RangesOf(const std::vector<TCsvLine>& Lines) {
  return {{}, {Lines[Lines.size() / 6].TimeUs, Lines[Lines.size() * 5 / 6].TimeUs}};
}

TEST(ExportParts, CutsOnEveryLineGiveTheFilesOfOnePart) {
  TTempDir Dir;
  const std::string Log = Dir / "small.csv";
  // A wrap of the device's counter, a gap, and A and B changing together now and then.
  const std::string Text = ReplayLog(Log, RandomStream(60, (1u << 27) - 30, 4, {{40, 9}}));
  const std::vector<TCsvLine> Lines = CsvLines(Text);
  ASSERT_EQ(Lines.size(), 60u);
  std::size_t Ninth = 0;
  for (const TCsvLine& L : Lines) Ninth += L.Simultaneous;
  ASSERT_GE(Ninth, 2u) << "no lines with the ninth field to cut at";

  constexpr unsigned MostThreads = 48;
  TPartExports Exports(Dir.Path());
  for (unsigned Threads = 2; Threads <= MostThreads; ++Threads) {
    SCOPED_TRACE(std::to_string(Threads) + " threads");
    Exports.Compare(Log, {}, Parts(Threads));
    // A range's first and last lines at a part's edge too, in fewer cases.
    if (Threads <= 12) Exports.Compare(Log, {RangesOf(Lines)[1]}, Parts(Threads));
  }
  Exports.Verify();

  // Every line, the last one too, starts a part of the whole log in one of the cases.
  const TLogFile File(Log);
  std::set<std::uint64_t> Starts;
  for (unsigned Threads = 2; Threads <= MostThreads; ++Threads)
    for (const std::uint64_t Start : SplitAtLines(File, File.DataOffset(), File.End(), Threads)) Starts.insert(Start);
  for (const TCsvLine& L : Lines) EXPECT_TRUE(Starts.contains(L.Offset)) << "line at " << L.Offset;
}

TEST(ExportParts, ChunksSharedByPartsAreJoined) {
  TTempDir Dir;
  const std::string Log = Dir / "long.csv";
  // More than two chunks of the compressed datasets, the last one partial.
  const std::vector<TCsvLine> Lines =
      CsvLines(ReplayLog(Log, RandomStream(140000, 1000, 7, {{50000, 12345}, {120000, 2}})));
  TPartExports Exports(Dir.Path());
  for (const TTimeRange& Range : RangesOf(Lines))
    for (const unsigned Threads : {2u, 3u, 7u, 16u}) {
      SCOPED_TRACE(std::to_string(Threads) + " threads from " + std::to_string(Range.FirstUs));
      Exports.Compare(Log, {Range}, Parts(Threads));
    }
  Exports.Verify();
}

TEST(ExportParts, LinesKeptByTheirTimeComeInTheLogsOrder) {
  TTempDir Dir;
  const std::string Log = Dir / "steps.csv";
  ReplayLog(Log, RandomStream(140000, 1000, 5, {{90000, 0u - 60000}, {120000, 300}, {120001, 0u - 100}}));
  TPartExports Exports(Dir.Path());
  for (const TTimeRange Range : {TTimeRange{40000, 50000}, TTimeRange{80000, 95000}})
    for (const unsigned Threads : {3u, 8u}) {
      SCOPED_TRACE(std::to_string(Threads) + " threads from " + std::to_string(Range.FirstUs));
      Exports.Compare(Log, {Range, false, nullptr, TTimeOrder::StepsBack}, Parts(Threads));
    }
  Exports.Verify();
}

class ExportPartsFailure : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    Text = new std::string(ReplayLog(*Dir / "log.csv", RandomStream(30000, 1000, 3, {{500, 7}})));
  }
  static void TearDownTestSuite() {
    delete Text;
    delete Dir;
  }

  static std::vector<std::string> Extensions() {
    if (VANTREL_WITH_HDF5) return {".csv", ".h5"};
    return {".csv"};
  }

  static TTempDir* Dir;
  static std::string* Text;
};

TTempDir* ExportPartsFailure::Dir = nullptr;
std::string* ExportPartsFailure::Text = nullptr;

// The first bad line of the log is the one reported, though a later part meets its own.
TEST_F(ExportPartsFailure, ABadLineIsTheOneThatOnePartMeets) {
  // Lines without a time, which even the slice's look at their times meets.
  std::string Broken = *Text;
  Broken.insert(Broken.find('\n', Broken.size() * 2 / 3) + 1, "x");
  Broken.insert(Broken.find('\n', Broken.size() / 3) + 1, "y");
  const std::string Log = *Dir / "broken.csv";
  WriteFile(Log, Broken);
  const TExportOptions Options{{1000, 20000}, false, nullptr, TTimeOrder::StepsBack};
  for (const std::string& Extension : Extensions()) {
    SCOPED_TRACE(Extension);
    const std::string Out = *Dir / ("broken-out" + Extension);
    std::string Expected;
    try {
      ExportLog(Log, Out, {Options.Range, false, nullptr, Options.Order, OnePart});
      ADD_FAILURE() << "one part took the bad line";
    } catch (const ELogFormatError& E) {
      Expected = E.what();
    }
    for (const unsigned Threads : {2u, 5u, 12u}) {
      TExportOptions InParts = Options;
      InParts.Split = Parts(Threads);
      try {
        ExportLog(Log, Out, InParts);
        ADD_FAILURE() << Threads << " parts took the bad line";
      } catch (const ELogFormatError& E) {
        EXPECT_EQ(std::string(E.what()), Expected) << Threads << " parts";
      }
      EXPECT_FALSE(fs::exists(Out));
    }
  }
}

TEST_F(ExportPartsFailure, AFullDiskAndACancelLeaveNoFile) {
  const std::string Log = *Dir / "log.csv";
  for (const std::string& Extension : Extensions()) {
    SCOPED_TRACE(Extension);
    const std::string Out = *Dir / ("out" + Extension);
    TExportOptions Options;
    Options.Split = Parts(6);
    {
      // The slice's parts write at once; HDF5's writer is one thread.
      TFullDisk Disk(Extension == ".h5" ? 100000 : 0);
      try {
        ExportLog(Log, Out, Options);
        ADD_FAILURE() << "the export went through";
      } catch (const EStreamError& E) {
        const std::string Reason = "No space left on device";
        EXPECT_EQ(std::string(E.what()), Extension == ".h5" ? "Cannot write HDF5 file " + Out + ": " + Reason
                                                            : "Cannot write '" + Out + "': " + Reason);
      }
    }
    const std::atomic<bool> Cancel{true};
    Options.Cancel = &Cancel;
    EXPECT_EQ(ExportLog(Log, Out, Options), 0u);
    for (const auto& Entry : fs::directory_iterator(Dir->Path()))
      EXPECT_FALSE(Entry.path().filename() == fs::path(Out).filename() || Entry.path().string().ends_with(".part"))
          << Entry.path();
  }
}

}  // namespace
