// When the work on the log shown is written and read back: a burst's once it has
// ended, a complete log's when it changes, and markers carried with a slice.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/KnownStream.h"
#include "support/TempDir.h"
#include "view/KeptWorkTracker.h"

namespace {
namespace fs = std::filesystem;

class TKeptWorkTrackerTest : public testing::Test {
 protected:
  void SetUp() override { WriteFile(LogPath(), KnownStream::MakeLog()); }
  std::string LogPath() const { return (Dir.Path() / "known.csv").string(); }
  std::string KeptPath() const { return LogPath() + KeptWorkSuffix; }
  std::optional<TKeptWork> Kept(const std::string& Path) const {
    return TKeptWorkStore(Dir.Path() / "cache").Load(*LogKeyOf(Path)).Work;
  }

  TTempDir Dir;
  std::vector<std::string> Said;
  TKeptWorkTracker Tracker{TKeptWorkStore(Dir.Path() / "cache"), [this](const std::string& T) { Said.push_back(T); }};
  const TKeptWork Work{{{"start", 100}, {"end", 3000}}, 250.0, std::nullopt, std::pair(0.0, 3500.0)};
};

TEST_F(TKeptWorkTrackerTest, ABurstsWorkIsWrittenOnceItHasEnded) {
  Tracker.Follow(LogPath());
  Tracker.Flush(Work);
  EXPECT_FALSE(fs::exists(KeptPath())) << "still growing";
  Tracker.Ended();
  Tracker.Flush(Work);
  EXPECT_EQ(Kept(LogPath()), Work);
  // Unchanged, it is not written again; changed, it is.
  fs::remove(KeptPath());
  Tracker.Flush(Work);
  EXPECT_FALSE(fs::exists(KeptPath()));
  TKeptWork Moved = Work;
  Moved.CursorB = 900;
  Tracker.Flush(Moved);
  EXPECT_EQ(Kept(LogPath()), Moved);
  Tracker.Leave();
  Tracker.Flush(Work);
  EXPECT_EQ(Kept(LogPath()), Moved) << "let go";
  EXPECT_TRUE(Said.empty());
}

TEST_F(TKeptWorkTrackerTest, ALogOpenedAgainGetsItsWorkBackAndAStaleFileIsSaid) {
  EXPECT_EQ(std::nullopt, Tracker.Open(LogPath()));
  Tracker.Flush(Work);
  TKeptWorkTracker Again(TKeptWorkStore(Dir.Path() / "cache"), [this](const std::string& T) { Said.push_back(T); });
  EXPECT_EQ(Again.Open(LogPath()), Work);
  fs::remove(KeptPath());
  Again.Flush(Work);
  EXPECT_FALSE(fs::exists(KeptPath())) << "as the file had it";
  WriteFile(KeptPath(), "not work");
  EXPECT_EQ(std::nullopt, Again.Open(LogPath()));
  ASSERT_EQ(1u, Said.size());
  EXPECT_EQ("known.csv.vantrel.json was left aside: ", Said[0].substr(0, 39)) << Said[0];
  EXPECT_EQ(std::nullopt, Tracker.Open((Dir.Path() / "gone.csv").string()));
}

// A marker at T goes with the slice [FirstUs, LastUs] when [T, T + 1) meets it.
TEST_F(TKeptWorkTrackerTest, TheMarkersInsideASliceGoWithIt) {
  const std::string Slice = (Dir.Path() / "slice.csv").string();
  WriteFile(Slice, KnownStream::MakeLog());
  const std::vector<TMarker> Markers = {{"before", 99.5}, {"first", 100}, {"last", 200.75}, {"after", 201}};
  Tracker.CarryTo(Slice, Markers, 100, 200);
  ASSERT_TRUE(Kept(Slice));
  EXPECT_EQ(Kept(Slice)->Markers, (std::vector<TMarker>{{"first", 100}, {"last", 200.75}}));
  fs::remove(Slice + KeptWorkSuffix);
  Tracker.CarryTo(Slice, Markers, 300, 400);
  EXPECT_FALSE(fs::exists(Slice + KeptWorkSuffix)) << "none inside: no file";
}
}  // namespace
