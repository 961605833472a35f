#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileHandle.h"
#include "support/TempDir.h"

// Only a regular file holds something to keep: a pipe (replay to standard output)
// must not turn a finished burst into a failure.
TEST(FileSync, ARegularFileSyncsAndAPipeHasNothingToKeep) {
  TTempDir Dir;
  const std::string Name = Dir / "Log.csv";
  int Error = 0;
  const TFileHandle File =
      FileOpen(Name, TFileAccess::Write, TFileSharing::OthersReadWrite, TFileCreation::CreateNew, Error);
  ASSERT_NE(File, InvalidFileHandle);
  ASSERT_EQ(SystemWrite(File, "x\r\n", 3).Bytes, 3u);
  EXPECT_EQ(SystemSync(File), 0);
  EXPECT_EQ(FileClose(File), 0);
  int Ends[2];
  ASSERT_EQ(pipe(Ends), 0);
  EXPECT_EQ(SystemSync(Ends[1]), 0);
  close(Ends[0]);
  close(Ends[1]);
  EXPECT_EQ(SystemSync(Ends[1]), EBADF);
}

TEST(FileSync, AFoldersNamesAreSyncedOrTheReasonTold) {
  TTempDir Dir;
  EXPECT_EQ(FolderSync(Dir / "Log.csv"), 0);
  EXPECT_EQ(FolderSync("Log.csv"), 0);  // the working folder
  EXPECT_EQ(FolderSync(Dir / "missing/Log.csv"), ENOENT);
}
