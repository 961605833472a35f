#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "logging/Exceptions.h"
#include "logging/LogThreads.h"
#include "platform/SystemError.h"
#include "support/TempDir.h"
#include "support/WriteHook.h"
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

namespace {
bool IsDirect(TFileHandle Handle) { return fcntl(static_cast<int>(Handle), F_GETFL) & O_DIRECT; }

// A head line, then a text of lines as the parse worker gives it, starting where it
// lies in its block, then a flush.
std::string WriteHeadAndText(TWriteStage& Stage) {
  const std::string Head = "\"\xB5s\",\"A/D 0\"\r\n";
  Stage.Append(Head.data(), Head.size());
  Stage.Flush();
  std::string Lines;
  for (int N = 0; Lines.size() < 5 * DirectWriteAlignment; ++N) Lines += std::to_string(N) + ",0.25,1\r\n";
  TAlignedText Text(Head.size(), Lines.size());
  std::memcpy(Text.data(), Lines.data(), Lines.size());
  Text.SetSize(Lines.size());
  Stage.Append(Text);
  Stage.Flush();
  return Head + Lines;
}
}  // namespace

// A cached block below the size that a write past the cache reaches would be zeros
// after a power cut, since the file system commits that size on its own.
TEST(WritePastCache, CachedBytesAreOnTheDiskBeforeAWritePastThem) {
  TTempDir Dir;
  const std::string Name = Dir / "Log.csv";
  std::mutex Mutex;
  std::uint64_t Unsettled = 0;  // cached bytes not yet written out
  int DirectWrites = 0, EarlyDirectWrites = 0;
  TWriteHook Writes([&](TFileHandle Handle, const void* Buffer, std::size_t Count) {
    const TWriteResult Result = SystemWrite(Handle, Buffer, Count);
    std::lock_guard Lock(Mutex);
    if (!IsDirect(Handle)) {
      Unsettled += Result.Bytes;
    } else {
      ++DirectWrites;
      EarlyDirectWrites += Unsettled != 0;
    }
    return Result;
  });
  TWriteOutHook WriteOuts([&](TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count) {
    std::lock_guard Lock(Mutex);
    Unsettled = 0;
    EXPECT_EQ(Offset + Count, FileSeek(Handle, 0, TSeekOrigin::Current)) << "all cached bytes up to here";
    return SystemWriteOut(Handle, Offset, Count);
  });
  TLogStream Stream(Name, fmLogFile);
  TWriteStage Stage(Stream, 0, true, 0);
  if (!Stage.Direct()) GTEST_SKIP() << "this file system refuses writes past the cache";
  const std::string Written = WriteHeadAndText(Stage);
  EXPECT_GT(DirectWrites, 0);
  EXPECT_EQ(EarlyDirectWrites, 0);
  EXPECT_EQ(ReadFile(Name), Written);
}

// Only a refusal of writes past the cache is taken for one; a full disk lets the cache
// fit what there is room for, and the sync after it decides; anything else fails.
TEST(WritePastCache, AFailedWritePastTheCacheIsNotTakenForARefusal) {
  struct Case {
    const char* Name;
    int Error;
    bool Raises, Syncs;
  };
  const Case Cases[] = {
      {"refused", EINVAL, false, false},
      {"disk full", ENOSPC, false, true},
      {"input/output error", EIO, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    const std::string Name = Dir / "Log.csv";
    TWriteHook Writes([&](TFileHandle Handle, const void* Buffer, std::size_t Count) {
      if (IsDirect(Handle)) return TWriteResult{TWriteStatus::Failed, 0, C.Error};
      return SystemWrite(Handle, Buffer, Count);
    });
    int Syncs = 0;
    TSyncHook SyncHook([&](TFileHandle Handle) {
      ++Syncs;
      return SystemSync(Handle);
    });
    TLogStream Stream(Name, fmLogFile);
    TWriteStage Stage(Stream, 0, true, 0);
    if (!Stage.Direct()) GTEST_SKIP() << "this file system refuses writes past the cache";
    if (C.Raises) {
      try {
        WriteHeadAndText(Stage);
        ADD_FAILURE() << "nothing raised";
      } catch (const EWriteError& E) {
        EXPECT_EQ(E.Reason, SystemErrorText(C.Error));
      }
      continue;
    }
    EXPECT_EQ(ReadFile(Name), WriteHeadAndText(Stage));
    EXPECT_FALSE(Stage.Direct());
    EXPECT_EQ(Syncs > 0, C.Syncs);
  }
}
