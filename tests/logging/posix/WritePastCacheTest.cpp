#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <cstring>
#include <string>

#include "logging/LogThreads.h"
#include "support/TempDir.h"
#include "support/posix/ResidentPages.h"

TEST(WritePastCache, ALogLeavesTheCacheAlmostEmpty) {
  TTempDir Dir;
  struct statfs Fs {};
  ASSERT_EQ(statfs(Dir.Path().c_str(), &Fs), 0);
  if (Fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "a file in memory is all cache";
  const std::string Name = Dir / "Log.csv";
  constexpr int Texts = 16;
  std::string Expected = "header\r\n";
  {
    TLogThread Writer(Name);
    Writer.Enqueue(std::string(Expected));
    for (int K = 0; K < Texts; ++K) {
      // As the parse worker does: each text starts where it will lie in its block.
      const std::string Line = std::to_string(K) + ",0.25,1\r\n";
      TAlignedText Text(Writer.QueuedEnd() % DirectWriteAlignment, 40000 * Line.size());
      for (std::size_t N = 0; N < 40000; ++N) std::memcpy(Text.data() + N * Line.size(), Line.data(), Line.size());
      Text.SetSize(40000 * Line.size());
      Expected.append(Text.data(), Text.size());
      Writer.Enqueue(std::move(Text));
      if (K % 4 == 0) Writer.WaitForBacklog(0);  // a queue run dry writes the partial block
    }
  }
  const int Fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Fd, 0);
  // Before the file is read back, which goes through the cache.
  const std::size_t Pages = ResidentPages(Fd, 0, Expected.size() / 4096 * 4096);
  close(Fd);
  // Only the partial blocks at a text's ends go through the cache.
  EXPECT_LE(Pages, 2u * Texts + 1) << "of " << Expected.size() / 4096;
  EXPECT_EQ(ReadFile(Name), Expected);
}

TEST(WritePastCache, APipeIsNeverSetToIt) {
  int Ends[2];
  ASSERT_EQ(pipe(Ends), 0);
  // The flag would make every write a packet that a short read cuts off.
  EXPECT_FALSE(FileSetDirect(Ends[1], true));
  EXPECT_EQ(fcntl(Ends[1], F_GETFL) & O_DIRECT, 0);
  close(Ends[0]);
  close(Ends[1]);
}
