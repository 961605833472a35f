// The file of work kept beside a log: its JSON read back as written, what is refused
// as not such a file, and where the store puts it and finds it again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/KnownStream.h"
#include "view/Json.h"
#include "view/KeptWork.h"
#include "view/KeptWorkStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TKeptFile SampleFile() {
  TKeptFile File;
  File.Log = {"Log 20270104_135630.csv", 123456789012, 0xfedcba9876543210};
  // Names a user may type: quotes, a backslash, a tab, µ, CJK and a character beyond
  // the basic plane; times at columns between records.
  File.Work.Markers = {{"start \"here\"", 0}, {"a\\b\tc", 1749598.25}, {"\u00B5 \u6E2C\u5B9A \U0001F680", 7.999999e6}};
  File.Work.CursorA = 1749598.5;
  File.Work.CursorB = -12;
  File.Work.RangeUs = {{1000000, 2500000.125}};
  return File;
}

void ExpectSameFile(const TKeptFile& Expected, const std::optional<TKeptFile>& Read) {
  ASSERT_TRUE(Read);
  EXPECT_EQ(Read->Log.Name, Expected.Log.Name);
  EXPECT_EQ(Read->Log.Size, Expected.Log.Size);
  EXPECT_EQ(Read->Log.Hash, Expected.Log.Hash);
  EXPECT_EQ(Read->Work, Expected.Work);
}

TEST(KeptWorkJson, ReadsBackWhatItWrote) {
  const TKeptFile File = SampleFile();
  ExpectSameFile(File, ParseKeptWork(KeptWorkJson(File)));
  TKeptFile Bare;  // nothing placed: nulls and no markers
  Bare.Log = {"known.csv", 0, 0};
  const std::string Json = KeptWorkJson(Bare);
  EXPECT_NE(Json.find("\"range_us\": null"), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"cursors_us\": {\"a\": null, \"b\": null}"), std::string::npos) << Json;
  ExpectSameFile(Bare, ParseKeptWork(Json));
}

// What another program or a person may write: escapes of any kind, white space,
// members we do not know.
TEST(KeptWorkJson, ReadsWhatOthersWriteTheSameWay) {
  const std::string Text =
      "\r\n{ \"version\" : 1.0e0 , \"format\":\"vantrel burst view work\", \"extra\": [true, false, {}],"
      "\"log\":{\"name\":\"\\u004cog\\/x\",\"size\":12,\"hash\":\"00000000000000FF\"},"
      "\"markers\":[{\"time_us\":-5E-1,\"name\":\"\\ud83d\\ude80\\n\"}]}\t";
  const std::optional<TKeptFile> Read = ParseKeptWork(Text);
  ASSERT_TRUE(Read);
  EXPECT_EQ(Read->Log.Name, "Log/x");
  EXPECT_EQ(Read->Log.Hash, 0xFFu);
  ASSERT_EQ(Read->Work.Markers.size(), 1u);
  EXPECT_EQ(Read->Work.Markers[0].Name, "\U0001F680\n");
  EXPECT_EQ(Read->Work.Markers[0].TimeUs, -0.5);
  EXPECT_FALSE(Read->Work.CursorA || Read->Work.CursorB || Read->Work.RangeUs);
}

TEST(KeptWorkJson, RefusesWhatIsNotSuchAFile) {
  const std::string Good = KeptWorkJson(SampleFile());
  const auto With = [&Good](const std::string& From, const std::string& To) {
    std::string Text = Good;
    const std::size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
  };
  const std::string Cases[] = {
      "",
      "{",
      "[]",
      Good + "x",                       // something after it
      Good.substr(0, Good.size() - 3),  // cut short
      With("vantrel burst view work", "another program's work"),
      With("\"version\": 1", "\"version\": 2"),
      With("\"version\": 1", "\"version\": \"1\""),
      With("fedcba9876543210", "fedcba987654321"),  // 15 digits
      With("fedcba9876543210", "fedcba987654321g"),
      With("123456789012", "-1"),
      With("123456789012", "1.5"),
      With("\"size\": 123456789012, ", ""),
      With("\"markers\": [", "\"markers\": {\"x\": ["),  // no array
      With("\"time_us\": 0", "\"time_us\": \"0\""),
      With("\"time_us\": 0", "\"time_us\": 00"),
      With("\"time_us\": 0", "\"time_us\": 1e999"),  // no double
      With("\"time_us\": 0", "\"time_us\": NaN"),
      With("\"time_us\": 0", "\"time_us\": 1."),
      With("{\"name\": \"start", "{\"label\": \"start"),
      With("[1e+06, 2500000.125]", "[2500000.125, 1e+06]"),  // ends before it begins
      With("[1e+06, 2500000.125]", "[1e+06]"),
      With("\"a\": 1749598.5", "\"a\": true"),
      With("\"cursors_us\": {", "\"cursors_us\": [{"),
      With("start \\\"here\\\"", "start \\ud800"),  // half a surrogate pair
      With("start \\\"here\\\"", "start \\x"),
      With("start \\\"here\\\"", "start \x01"),     // a raw control character
      std::string(40, '[') + std::string(40, ']'),  // deeper than any file of ours
  };
  for (const std::string& Text : Cases) EXPECT_FALSE(ParseKeptWork(Text)) << Text;
}

// A log in a folder of its own, and the store with a cache folder of its own.
class TKeptWorkStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Dir.Path() / "logs");
    WriteFile(LogPath(), KnownStream::MakeLog());
  }
  std::string LogPath() const { return (Dir.Path() / "logs" / "Log 20270104_135630.csv").string(); }
  TLogKey KeyOf(const std::string& Path) const {
    const std::optional<TLogKey> Key = LogKeyOf(Path);
    EXPECT_TRUE(Key) << Path;
    return Key.value_or(TLogKey{});
  }

  TTempDir Dir;
  TKeptWorkStore Store{Dir.Path() / "cache" / "work"};
  const TKeptWork Work = SampleFile().Work;
};

TEST_F(TKeptWorkStoreTest, TheFileBesideTheLogIsNamedAfterItAndReadBack) {
  const TLogKey Key = KeyOf(LogPath());
  EXPECT_EQ(Store.Save(Key, Work), LogPath() + ".vantrel.json");
  const std::optional<TKeptFile> File = ParseKeptWork(ReadFile(LogPath() + ".vantrel.json"));
  ASSERT_TRUE(File);
  EXPECT_EQ(File->Log.Name, "Log 20270104_135630.csv");
  EXPECT_EQ(File->Log.Size, fs::file_size(LogPath()));
  EXPECT_EQ(File->Log.Hash, Key.Hash);
  // Written whole and renamed: nothing of its own is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path() / "logs"), fs::directory_iterator()), 2);
  EXPECT_FALSE(fs::exists(Dir.Path() / "cache"));
  const TKeptWorkStore::TLoaded Loaded = Store.Load(Key);
  EXPECT_EQ(Loaded.Work, Work);
  EXPECT_EQ(Loaded.Ignored, "");
  // Saved again, it replaces what was there.
  TKeptWork Less = Work;
  Less.Markers.pop_back();
  Store.Save(Key, Less);
  EXPECT_EQ(Store.Load(Key).Work, Less);
}

// The folder with its log and file moved elsewhere: same content, another path.
TEST_F(TKeptWorkStoreTest, ALogThatMovedWithItsFileFindsIt) {
  Store.Save(KeyOf(LogPath()), Work);
  fs::rename(Dir.Path() / "logs", Dir.Path() / "moved");
  const std::string Moved = (Dir.Path() / "moved" / "Log 20270104_135630.csv").string();
  EXPECT_EQ(Store.Load(KeyOf(Moved)).Work, Work);
}

TEST_F(TKeptWorkStoreTest, ALogThatChangedOrAMalformedFileIsLeftAsideAndSaysWhy) {
  const TLogKey Key = KeyOf(LogPath());
  Store.Save(Key, Work);
  std::ofstream(LogPath(), std::ios::binary | std::ios::app) << "4000,0,0,0,0,0,0,0\r\n";
  const TKeptWorkStore::TLoaded Changed = Store.Load(KeyOf(LogPath()));
  EXPECT_FALSE(Changed.Work);
  EXPECT_EQ(Changed.Ignored, "Log 20270104_135630.csv.vantrel.json");
  EXPECT_EQ(Changed.Why, "it was saved for a log of other content");
  // The same size, another content: the hash tells.
  std::string Log = KnownStream::MakeLog();
  Log[Log.size() - 3] = Log[Log.size() - 3] == '1' ? '0' : '1';
  WriteFile(LogPath(), Log);
  ASSERT_EQ(KeyOf(LogPath()).Size, Key.Size);
  EXPECT_FALSE(Store.Load(KeyOf(LogPath())).Work);
  WriteFile(LogPath() + ".vantrel.json", "{\"format\": \"vantrel burst view work\", \"version\": 1, \"markers\": [");
  const TKeptWorkStore::TLoaded Malformed = Store.Load(KeyOf(LogPath()));
  EXPECT_FALSE(Malformed.Work);
  EXPECT_EQ(Malformed.Ignored, "Log 20270104_135630.csv.vantrel.json");
  EXPECT_EQ(Malformed.Why, "it is not a file of kept work this program reads");
  // No file at all is nothing to say.
  fs::remove(LogPath() + ".vantrel.json");
  EXPECT_EQ(Store.Load(KeyOf(LogPath())).Ignored, "");
}

// What stands at the file's name and is no regular file is not waited on or read.
TEST_F(TKeptWorkStoreTest, AFolderInTheFilesPlaceIsNoFile) {
  fs::create_directory(LogPath() + ".vantrel.json");
  const TKeptWorkStore::TLoaded Loaded = Store.Load(KeyOf(LogPath()));
  EXPECT_FALSE(Loaded.Work);
  EXPECT_EQ(Loaded.Ignored, "");
  // It cannot be replaced either: the work goes to the cache.
  const std::string Saved = Store.Save(KeyOf(LogPath()), Work);
  EXPECT_EQ(fs::path(Saved).parent_path(), Dir.Path() / "cache" / "work");
  EXPECT_EQ(Store.Load(KeyOf(LogPath())).Work, Work);
}

TEST_F(TKeptWorkStoreTest, OfTwoFilesOfTheSameContentTheLaterIsTaken) {
  const TLogKey Key = KeyOf(LogPath());
  TKeptWork Older = Work;
  Older.Markers.clear();
  WriteFile(Store.BesidePath(LogPath()), KeptWorkJson({{"x", Key.Size, Key.Hash}, Older}));
  fs::create_directories(Store.CachePath(Key).parent_path());
  WriteFile(Store.CachePath(Key), KeptWorkJson({{"x", Key.Size, Key.Hash}, Work}));
  fs::last_write_time(Store.BesidePath(LogPath()), fs::last_write_time(Store.CachePath(Key)) - std::chrono::hours(1));
  EXPECT_EQ(Store.Load(Key).Work, Work);
  fs::last_write_time(Store.BesidePath(LogPath()), fs::last_write_time(Store.CachePath(Key)) + std::chrono::hours(1));
  EXPECT_EQ(Store.Load(Key).Work, Older);
}

}  // namespace
