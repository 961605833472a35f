#include "logging/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

struct TBlock {
  std::byte* Data;
  std::size_t Bytes;
  unsigned char Fill;
};

TBlock Take(TBlockPool& Pool, std::size_t Bytes, unsigned char Fill) {
  TBlock B{Pool.Take(Bytes), Bytes, Fill};
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(B.Data) % 64, 0u);
  std::memset(B.Data, Fill, Bytes);
  return B;
}

// The block still holds what was written into it: no other block overlapped it.
void ExpectIntactAndRelease(TBlockPool& Pool, const TBlock& B) {
  for (std::size_t I = 0; I < B.Bytes; I += 4093)
    ASSERT_EQ(static_cast<unsigned char>(B.Data[I]), B.Fill) << "byte " << I << " of a block of " << B.Bytes;
  ASSERT_EQ(static_cast<unsigned char>(B.Data[B.Bytes - 1]), B.Fill);
  Pool.Release(B.Data);
}

// What a pool may keep once every block is back: the slab in use and one spare.
constexpr std::size_t IdleBound = 2 * TBlockPool::SlabBytes;

TEST(BlockPool, AWorkerThatKeepsUpCyclesThroughTheSameSlabs) {
  TBlockPool Pool;
  std::deque<TBlock> Queue;
  for (int K = 0; K < 2000; ++K) {
    Queue.push_back(Take(Pool, MiB + 8 * (K % 7), static_cast<unsigned char>(K)));
    if (Queue.size() > 3) {
      ExpectIntactAndRelease(Pool, Queue.front());
      Queue.pop_front();
    }
    ASSERT_LE(Pool.HeldBytes(), IdleBound) << "block " << K;
  }
  for (const TBlock& B : Queue) ExpectIntactAndRelease(Pool, B);
}

// A device that runs ahead: the pool grows by whole slabs, then gives them back.
TEST(BlockPool, GrowsForABacklogAndShrinksOnceItIsHandled) {
  TBlockPool Pool;
  std::deque<TBlock> Queue;
  for (int K = 0; K < 100; ++K) Queue.push_back(Take(Pool, MiB, static_cast<unsigned char>(K)));
  // One block larger than any slab, in the middle of the backlog.
  Queue.push_back(Take(Pool, TBlockPool::SlabBytes + 1, 0xAB));
  for (int K = 0; K < 10; ++K) Queue.push_back(Take(Pool, MiB, static_cast<unsigned char>(K + 100)));
  EXPECT_GE(Pool.HeldBytes(), 110 * MiB + TBlockPool::SlabBytes);
  for (const TBlock& B : Queue) ExpectIntactAndRelease(Pool, B);
  EXPECT_LE(Pool.HeldBytes(), IdleBound);
}

// A block shared with a second owner stays as it is, its slab unused by later
// blocks, until both have released it.
TEST(BlockPool, ASharedBlockLastsUntilItsLastRelease) {
  TBlockPool Pool;
  const TBlock Shared = Take(Pool, MiB, 0x5A);
  Pool.Share(Shared.Data);
  Pool.Release(Shared.Data);
  std::deque<TBlock> Queue;
  for (int K = 0; K < 200; ++K) {
    Queue.push_back(Take(Pool, MiB, static_cast<unsigned char>(K)));
    if (Queue.size() > 3) {
      ExpectIntactAndRelease(Pool, Queue.front());
      Queue.pop_front();
    }
  }
  for (const TBlock& B : Queue) ExpectIntactAndRelease(Pool, B);
  ExpectIntactAndRelease(Pool, Shared);
  EXPECT_LE(Pool.HeldBytes(), IdleBound);
}

// As in a burst: the data callback takes, the parse worker releases.
TEST(BlockPool, BlocksTakenOnOneThreadAndReleasedOnAnother) {
  TBlockPool Pool;
  std::mutex Mutex;
  std::deque<TBlock> Queue;
  bool Done = false;
  std::thread Worker([&] {
    for (;;) {
      std::unique_lock Lock(Mutex);
      if (Queue.empty()) {
        if (Done) return;
        Lock.unlock();
        std::this_thread::yield();
        continue;
      }
      const TBlock B = Queue.front();
      Queue.pop_front();
      Lock.unlock();
      ExpectIntactAndRelease(Pool, B);
    }
  });
  std::mt19937 Random(3);
  for (int K = 0; K < 3000; ++K) {
    TBlock B = Take(Pool, 1 + Random() % (3 * MiB), static_cast<unsigned char>(K));
    std::lock_guard Lock(Mutex);
    Queue.push_back(B);
  }
  {
    std::lock_guard Lock(Mutex);
    Done = true;
  }
  Worker.join();
  EXPECT_LE(Pool.HeldBytes(), IdleBound);
}

}  // namespace
