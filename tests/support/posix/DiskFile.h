// A new file in a test's own folder, for the tests of what a file system does with a
// file's blocks and its cache, which a folder in memory (tmpfs) has neither of: there
// such a test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <sys/vfs.h>

#include <linux/magic.h>

#include <filesystem>

#include "platform/FileHandle.h"
#include "support/TempDir.h"

inline bool LiesInMemory(const std::filesystem::path& Folder) {
  struct statfs System {};
  EXPECT_EQ(statfs(Folder.c_str(), &System), 0) << Folder;
  return System.f_type == TMPFS_MAGIC;
}

// Read and written, made anew; InvalidFileHandle, and a failed check, where it cannot be.
inline TFileHandle CreateDiskFile(const std::filesystem::path& Path) {
  int Error = 0;
  const TFileHandle File = FileOpen(Path.string(), TFileAccess::ReadWrite, TFileSharing::OthersReadWrite,
                                    TFileCreation::CreateAlways, Error);
  EXPECT_NE(File, InvalidFileHandle) << Path << ": " << Error;
  return File;
}

class TDiskFileTest : public testing::Test {
 protected:
  void SetUp() override {
    if (LiesInMemory(Dir.Path())) GTEST_SKIP() << "a file in memory has neither blocks nor a cache of its own";
    File = CreateDiskFile(Dir / "file.csv");
    ASSERT_NE(File, InvalidFileHandle);
  }
  void TearDown() override {
    if (File != InvalidFileHandle) FileClose(File);
  }

  TTempDir Dir;
  TFileHandle File = InvalidFileHandle;
};
