/*
 * Passes blocks round in a cycle under one mutex: Take hands out an empty one, Push queues it
 * filled, Pop yields the oldest and Give returns it for reuse. FBlocks owns them throughout, while
 * the other two lists hold bare pointers. Parts sleep on FFree, the writer on FFilled.
 */
#include "export/BlockQueue.h"

#include <algorithm>

TBlockQueue::TBlockQueue(std::size_t BlockRecords, std::size_t Blocks, std::size_t Parts)
    : FBlockRecords(BlockRecords), FMaxBlocks(Blocks), FPartsLeft(Parts) {}

TColumnBlock* TBlockQueue::Take(std::size_t Part) {
  std::unique_lock Lock(FMutex);
  // Made when first wanted: a small export needs few.
  if (FFreeBlocks.empty() && FBlocks.size() < FMaxBlocks) {
    FBlocks.push_back(std::make_unique<TColumnBlock>(FBlockRecords));
    return FBlocks.back().get();
  }
  FFree.wait(Lock, [&] { return StoppedFor(Part) || !FFreeBlocks.empty(); });
  // Checked before a block is taken, so that a stopped part leaves it for an earlier one.
  if (StoppedFor(Part)) throw TPartStopped{};
  TColumnBlock* Block = FFreeBlocks.back();
  FFreeBlocks.pop_back();
  return Block;
}

void TBlockQueue::Push(std::size_t Part, TColumnBlock* Block) {
  {
    const std::lock_guard Lock(FMutex);
    if (StoppedFor(Part)) {
      // Returned before the throw, as the block would otherwise drop out of the cycle.
      FFreeBlocks.push_back(Block);
      throw TPartStopped{};
    }
    FFilledBlocks.push_back(Block);
  }
  FFilled.notify_one();
}

void TBlockQueue::Give(TColumnBlock* Block) {
  {
    const std::lock_guard Lock(FMutex);
    FFreeBlocks.push_back(Block);
  }
  FFree.notify_one();
}

void TBlockQueue::PartDone(std::size_t Part, bool Failed) {
  {
    const std::lock_guard Lock(FMutex);
    --FPartsLeft;
    // The lowest index wins: when part 5 fails and then part 2, parts 3 and 4 stop too.
    if (Failed) FFirstFailed = std::min(FFirstFailed, Part);
  }
  FFilled.notify_all();
  if (Failed) FFree.notify_all();
}

TColumnBlock* TBlockQueue::Pop() {
  std::unique_lock Lock(FMutex);
  FFilled.wait(Lock, [&] { return FStopped || FPartsLeft == 0 || !FFilledBlocks.empty(); });
  // Blocks still queued are handed out after the last part is done, but a stop abandons them.
  if (FStopped || FFilledBlocks.empty()) return nullptr;
  TColumnBlock* Block = FFilledBlocks.front();
  FFilledBlocks.pop_front();
  return Block;
}

void TBlockQueue::Stop() {
  {
    const std::lock_guard Lock(FMutex);
    FStopped = true;
  }
  FFree.notify_all();
}
