/*
 * Checks that a released room is handed out again, that the spares kept stay within a bound, and
 * that a room is large enough for the text asked for. RunBurst plays a producer with a writer
 * behind it, and the addresses it returns show how many rooms went round. The last test reaches
 * the process-wide pool through TAlignedText, whose end of life gives the room back.
 */
#include "logging/TextPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "logging/AlignedText.h"

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t TextBytes = 10 * MiB + 12345;

// A burst's texts: taken on one thread, Queued at most waiting, given back in order on
// another, each filled to its end. Returns every room the burst used.
std::set<std::byte*> RunBurst(TTextPool& Pool, int Texts, std::size_t Queued) {
  std::set<std::byte*> Rooms;
  std::deque<std::byte*> Waiting;
  std::thread Writer;
  for (int I = 0; I < Texts; ++I) {
    // Taken before the oldest is given back, so at most Queued + 1 texts are out at once: with
    // Queued 6 the first release follows the seventh take, hence the seven rooms expected below.
    std::byte* Text = Pool.Take(TextBytes);
    std::memset(Text, I, TextBytes);
    Rooms.insert(Text);
    Waiting.push_back(Text);
    if (Waiting.size() > Queued) {
      std::byte* Oldest = Waiting.front();
      Waiting.pop_front();
      // Joined at once, so the release is over before the next Take and the number of rooms does
      // not depend on thread timing.
      std::thread([&Pool, Oldest] { Pool.Release(Oldest, TextBytes); }).join();
    }
  }
  for (std::byte* Text : Waiting) Pool.Release(Text, TextBytes);
  return Rooms;
}

TEST(TextPool, ALaterBurstCyclesThroughTheRoomsOfTheFirst) {
  TTextPool Pool;
  const std::set<std::byte*> First = RunBurst(Pool, 40, 6);
  EXPECT_EQ(First.size(), 7u) << "a text given back was not taken again";
  const std::size_t Held = Pool.HeldBytes();
  const std::set<std::byte*> Second = RunBurst(Pool, 40, 6);
  EXPECT_EQ(Second, First);
  EXPECT_EQ(Pool.HeldBytes(), Held);
  EXPECT_EQ(Pool.SpareCount(), 7u);
  Pool.DropSpares();
  EXPECT_EQ(Pool.HeldBytes(), 0u);
  EXPECT_EQ(Pool.SpareCount(), 0u);
}

TEST(TextPool, KeepsNoMoreSparesThanItsBound) {
  TTextPool Pool;
  // Four more texts than fit under the bound, all out together, so giving them back forces the
  // pool to let some go.
  const std::size_t Texts = TTextPool::SpareBytes / TextBytes + 4;
  std::vector<std::byte*> Taken;
  for (std::size_t I = 0; I < Texts; ++I) Taken.push_back(Pool.Take(TextBytes));
  EXPECT_GE(Pool.HeldBytes(), Texts * TextBytes);
  for (std::byte* Text : Taken) Pool.Release(Text, TextBytes);
  EXPECT_LE(Pool.HeldBytes(), TTextPool::SpareBytes);
  // Without this lower limit a pool that kept no spares at all would pass.
  EXPECT_GT(Pool.HeldBytes(), TTextPool::SpareBytes - 2 * TextBytes);
  EXPECT_LT(Pool.SpareCount(), Texts);
}

TEST(TextPool, ATextOfAnotherSizeGetsARoomOfItsOwn) {
  TTextPool Pool;
  std::byte* Small = Pool.Take(MiB / 2);
  Pool.Release(Small, MiB / 2);
  // Filled to its end, a room too small would be caught by the address sanitizer.
  std::byte* Large = Pool.Take(TextBytes);
  std::memset(Large, 1, TextBytes);
  EXPECT_NE(Large, Small);
  // Three bytes more than the room was first taken for still fit it; the release below then names
  // the size of this take, not the first.
  std::byte* Again = Pool.Take(MiB / 2 + 3);
  EXPECT_EQ(Again, Small);
  Pool.Release(Large, TextBytes);
  Pool.Release(Again, MiB / 2 + 3);
  EXPECT_EQ(Pool.SpareCount(), 2u);
}

TEST(TextPool, AlignedTextsGoBackToTheProcesssPool) {
  // Spares left by earlier tests would be counted below, so they go first; Before then holds what
  // is still in use.
  BlockTextPool().DropSpares();
  const std::size_t Before = BlockTextPool().HeldBytes();
  const char* First = nullptr;
  for (std::size_t Lead : {0, 100, 4095}) {
    TAlignedText Text(Lead, TextBytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Text.data() - Lead) % TAlignedText::Alignment, 0u);
    std::memset(Text.data(), 'x', TextBytes);
    if (!First) First = Text.data() - Lead;
    EXPECT_EQ(Text.data() - Lead, First) << "lead " << Lead;
  }
  EXPECT_EQ(BlockTextPool().SpareCount(), 1u);
  BlockTextPool().DropSpares();
  EXPECT_EQ(BlockTextPool().HeldBytes(), Before);
}

}  // namespace
