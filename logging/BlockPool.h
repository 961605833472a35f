// Where the raw blocks of a burst live, from the data callback through the parse
// worker to the raw stream's writer. Blocks are cut one after another from slabs of
// pages and come back in about the order they were taken, so a slab goes back once
// its last block has. A worker that keeps up cycles through the same slab without
// touching new memory; a device that runs ahead grows the pool by whole slabs, out of
// the heap where the worker's texts live.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TBlockPool {
 public:
  static constexpr std::size_t SlabBytes = std::size_t{32} << 20;

  TBlockPool() = default;
  ~TBlockPool();
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  // Any thread. Raises std::bad_alloc when the system has no memory for it.
  std::byte* Take(std::size_t Bytes);
  // Block as Take returned it.
  void Release(std::byte* Block);
  // Block as Take returned it, not yet released: it then takes one Release more.
  void Share(std::byte* Block);
  // What the pool holds from the system, in use or spare.
  std::size_t HeldBytes() const;

 private:
  struct TSlab {
    std::byte* Base = nullptr;
    std::size_t Size = 0, Used = 0, Live = 0;
  };

  // Called with the lock held.
  std::vector<TSlab>::iterator SlabOf(const std::byte* Block);
  void StartSlab(std::size_t Bytes);
  void Drop(std::size_t Index);

  mutable std::mutex FMutex;
  std::vector<TSlab> FSlabs;    // oldest first; blocks are cut from the last
  std::optional<TSlab> FSpare;  // an emptied slab, kept for the next one needed
};

// Hands a block back to its pool, which it keeps alive until then.
struct TBlockRelease {
  std::shared_ptr<TBlockPool> Pool;
  void operator()(std::byte* Block) const { Pool->Release(Block); }
};

// A block and its size, owned by whoever holds it.
struct TBlock {
  std::unique_ptr<std::byte[], TBlockRelease> Data;
  std::size_t Bytes = 0;
};

// Raises std::bad_alloc when the system has no memory for it.
TBlock TakeBlock(const std::shared_ptr<TBlockPool>& Pool, std::size_t Bytes);
// A second owner of Block's bytes: they go back to the pool once both have let go.
TBlock ShareBlock(const TBlock& Block);
