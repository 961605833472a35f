#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/FileHandle.h"
#include "support/TempDir.h"
#include "support/posix/DiskFile.h"

namespace {

struct stat StatusOf(TFileHandle File) {
  struct stat Status {};
  EXPECT_EQ(fstat(static_cast<int>(File), &Status), 0);
  return Status;
}

}  // namespace

// A writer that knows its file's size sets the blocks aside first; the size itself must
// stay, or a file that comes out shorter would keep a tail of zeros.
class TFileReserveTest : public TDiskFileTest {};

TEST_F(TFileReserveTest, SetsTheDiskAsideAndLeavesTheSize) {
  constexpr std::uint64_t Reserved = std::uint64_t{8} << 20;
  FileReserve(File, 0, Reserved);
  const struct stat Reserving = StatusOf(File);
  EXPECT_EQ(Reserving.st_size, 0);
  EXPECT_GE(static_cast<std::uint64_t>(Reserving.st_blocks) * 512, Reserved);
  const std::string Text(std::size_t{4} << 20, 'x');
  ASSERT_EQ(FileWrite(File, Text.data(), Text.size()).Bytes, Text.size());
  FileStartWriteOut(File, 0, Text.size());
  ASSERT_EQ(FileSync(File), 0);
  EXPECT_EQ(StatusOf(File).st_size, static_cast<off_t>(Text.size()));
  std::string Back(Text.size(), '\0');
  EXPECT_EQ(pread(static_cast<int>(File), Back.data(), Back.size(), 0), static_cast<ssize_t>(Back.size()));
  EXPECT_EQ(Back, Text);
}
