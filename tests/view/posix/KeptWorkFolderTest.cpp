// Work on a log whose folder cannot be written goes to the cache, where the log's
// content finds it again, wherever the log goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <filesystem>

#include "support/KnownStream.h"
#include "view/KeptWorkStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A folder no file can be created in while this lives: read-only, and for a user whom
// permissions do not stop (root), immutable too where the file system has the flag.
class TUnwritableFolder {
 public:
  explicit TUnwritableFolder(fs::path Folder) : FFolder(std::move(Folder)) {
    fs::permissions(FFolder, fs::perms::owner_read | fs::perms::owner_exec);
    if (!Takes()) return;
#ifdef FS_IOC_SETFLAGS
    SetImmutable(true);
#endif
  }
  ~TUnwritableFolder() {
#ifdef FS_IOC_SETFLAGS
    if (FImmutable) SetImmutable(false);
#endif
    fs::permissions(FFolder, fs::perms::owner_all);
  }
  // Whether a new file is refused, as the test needs.
  bool Refuses() const { return !Takes(); }

 private:
  bool Takes() const {
    const fs::path Probe = FFolder / ".probe";
    const int Handle = open(Probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (Handle < 0) return false;
    close(Handle);
    fs::remove(Probe);
    return true;
  }
#ifdef FS_IOC_SETFLAGS
  void SetImmutable(bool On) {
    const int Handle = open(FFolder.c_str(), O_RDONLY | O_DIRECTORY);
    int Flags = 0;
    if (Handle >= 0 && ioctl(Handle, FS_IOC_GETFLAGS, &Flags) == 0) {
      Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
      if (ioctl(Handle, FS_IOC_SETFLAGS, &Flags) == 0) FImmutable = On;
    }
    if (Handle >= 0) close(Handle);
  }
  bool FImmutable = false;
#endif

  fs::path FFolder;
};

TEST(KeptWorkFolder, AReadOnlyLogFolderSendsTheWorkToTheCacheWhereTheContentFindsItAgain) {
  const TTempDir Dir;
  fs::create_directory(Dir.Path() / "logs");
  const std::string Log = (Dir.Path() / "logs" / "Log 20270104_135630.csv").string();
  WriteFile(Log, KnownStream::MakeLog());
  const TKeptWorkStore Store(Dir.Path() / "cache" / "work");
  TKeptWork Work;
  Work.Markers = {{"M1", 1500}, {"M2", 2500}};
  Work.CursorA = 1500;
  const std::optional<TLogKey> Key = LogKeyOf(Log);
  ASSERT_TRUE(Key);
  std::string Saved;
  {
    const TUnwritableFolder ReadOnly(Dir.Path() / "logs");
    if (!ReadOnly.Refuses()) GTEST_SKIP() << "this user creates files in a read-only folder";
    Saved = Store.Save(*Key, Work);
    EXPECT_FALSE(fs::exists(Store.BesidePath(Log)));
    EXPECT_EQ(Store.Load(*Key).Work, Work);
  }
  EXPECT_EQ(fs::path(Saved), Store.CachePath(*Key));
  EXPECT_TRUE(fs::is_regular_file(Saved));
  // A copy somewhere else, under another name: the same content, the same work.
  const std::string Copy = (Dir.Path() / "copy.csv").string();
  fs::copy_file(Log, Copy);
  const std::optional<TLogKey> CopyKey = LogKeyOf(Copy);
  ASSERT_TRUE(CopyKey);
  EXPECT_EQ(Store.Load(*CopyKey).Work, Work);
  // The cache holds nothing of its own beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path() / "cache" / "work"), fs::directory_iterator()), 1);
}

}  // namespace
