// A file that takes another's place only whole: through symbolic links, which stay,
// with the replaced file's permissions, and with nothing left of an attempt that
// failed.
#include "logread/ReplacingFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logging/Exceptions.h"
#include "logging/LogStream.h"
#include "support/TempDir.h"
#include "support/WriteHook.h"

namespace {

namespace fs = std::filesystem;

// Searches subfolders too, because MakeTarget puts the replaced file in sub and the temporary file
// is expected beside it.
std::vector<std::string> PartFiles(const fs::path& Folder) {
  std::vector<std::string> Found;
  for (const auto& Entry : fs::recursive_directory_iterator(Folder))
    if (Entry.path().string().ends_with(".part")) Found.push_back(Entry.path().string());
  return Found;
}

unsigned ModeOf(const std::string& Name) {
  // stat follows symbolic links, so a link's name gives the mode of the file it leads to. The mask
  // drops the file type and keeps the permission, setuid, setgid and sticky bits; a file that
  // cannot be examined gives 0.
  struct stat Status {};
  return stat(Name.c_str(), &Status) == 0 ? Status.st_mode & 07777 : 0;
}

void WriteThrough(const TReplacingFile& Out, const std::string& Text) {
  // The stream is destroyed on return, so a Commit that follows comes after its destructor has
  // run.
  TLogStream Stream(Out.Open(), "out");
  Stream.WriteString(Text);
}

// Where a target leads: the file an export replaces, and the links on the way.
struct TTarget {
  // Name is what TReplacingFile is given, File is where the data must end up; they differ only for
  // the link kinds.
  std::string Name, File;
  std::vector<std::string> Links;
};

// Each kind builds on the one before it: MakeTarget adds one more step on the disk and returns
// once the wanted kind is reached.
enum class TKind { NewFile, File, Link, LinkToLink };

// The file an export replaces is sub/file.csv, 0600 where it exists already.
TTarget MakeTarget(const TTempDir& Dir, TKind Kind) {
  fs::create_directory(Dir / "sub");
  const std::string File = Dir / "sub/file.csv";
  if (Kind == TKind::NewFile) return {File, File, {}};
  WriteFile(File, "the old file");
  fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
  if (Kind == TKind::File) return {File, File, {}};
  fs::create_symlink("sub/file.csv", Dir / "link.csv");  // relative to the link's folder
  if (Kind == TKind::Link) return {Dir / "link.csv", File, {Dir / "link.csv"}};
  fs::create_symlink(Dir / "link.csv", Dir / "outer.csv");
  return {Dir / "outer.csv", File, {Dir / "outer.csv", Dir / "link.csv"}};
}

TEST(ReplacingFile, ReplacesTheFileATargetLeadsToAndKeepsItsLinksAndMode) {
  const struct {
    const char* Name;
    TKind Kind;
  } Cases[] = {{"a new file", TKind::NewFile},
               {"a file", TKind::File},
               {"a link", TKind::Link},
               {"a link to a link", TKind::LinkToLink}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const TTarget Target = MakeTarget(Dir, Case.Kind);
    // What this program's new files get under the umask.
    { TLogStream Probe(Dir / "probe", fmLogFileNew); }
    const unsigned Expected = Case.Kind == TKind::NewFile ? ModeOf(Dir / "probe") : 0600;
    {
      TReplacingFile Out(Target.Name);
      // For the link kinds this is sub, not the folder that holds the link: a rename replaces a
      // file in one step only within one file system.
      EXPECT_EQ(fs::path(Out.TemporaryName()).parent_path(), fs::path(Target.File).parent_path());
      WriteThrough(Out, "the new file");
      EXPECT_EQ(ReadFile(Target.File), Case.Kind == TKind::NewFile ? "" : "the old file");
      Out.Commit();
    }
    EXPECT_EQ(ReadFile(Target.File), "the new file");
    EXPECT_EQ(ModeOf(Target.File), Expected);
    // is_symlink looks at the link itself, so a link overwritten by a regular file fails here.
    for (const std::string& Link : Target.Links) EXPECT_TRUE(fs::is_symlink(Link)) << Link;
    EXPECT_EQ(PartFiles(Dir.Path()), std::vector<std::string>{});
  }
}

// Nothing is renamed before the data is on the disk and the file closed.
TEST(ReplacingFile, AFailureOrNoCommitLeavesWhatWasThere) {
  enum class TFault { NoCommit, Sync, Close };
  const struct {
    const char* Name;
    TFault Fault;
  } Cases[] = {{"no commit", TFault::NoCommit}, {"a failed sync", TFault::Sync}, {"a failed close", TFault::Close}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const TTarget Target = MakeTarget(Dir, TKind::Link);
    {
      // Declared before Out and so destroyed after it: the hooks still apply while Out's
      // destructor runs. Being optional, they are installed only for the case that needs them.
      std::optional<TSyncHook> SyncFails;
      std::optional<TCloseHook> CloseFails;
      if (Case.Fault == TFault::Sync) SyncFails.emplace([](TFileHandle) { return EIO; });
      if (Case.Fault == TFault::Close)
        CloseFails.emplace([](TFileHandle Handle) {
          // The handle is really closed before the error is reported, so the simulated failure
          // leaks no descriptor.
          FileClose(Handle);
          return EIO;
        });
      TReplacingFile Out(Target.Name);
      WriteThrough(Out, "the new file");
      if (Case.Fault != TFault::NoCommit) {
        try {
          Out.Commit();
          ADD_FAILURE() << "committed";
        } catch (const EWriteError& E) {
          // The message names the path the caller gave, here the link, not the temporary file or
          // the file behind the link.
          EXPECT_EQ(std::string(E.what()), "Cannot write '" + Target.Name + "': " + std::strerror(EIO));
        }
      }
    }
    EXPECT_EQ(ReadFile(Target.File), "the old file");
    EXPECT_TRUE(fs::is_symlink(Target.Name));
    EXPECT_EQ(PartFiles(Dir.Path()), std::vector<std::string>{});
  }
}

TEST(ReplacingFile, AFolderThatIsNotThereIsNamedInTheError) {
  TTempDir Dir;
  const std::string Target = Dir / "missing/out.csv";
  try {
    // The constructor itself must throw, before Open or Commit is called.
    TReplacingFile Out(Target);
    ADD_FAILURE() << "created " << Out.TemporaryName();
  } catch (const EFCreateError& E) {
    EXPECT_EQ(std::string(E.what()), "Cannot create file " + Target + ": " + std::strerror(ENOENT));
  }
}

}  // namespace
