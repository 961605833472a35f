// The blocks of an HDF5 export between the parts that fill them on threads of their
// own and the one thread that writes them: a fixed number of blocks goes round, so
// that the parts wait for the writer rather than fill the memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "export/ColumnBlock.h"

// What Take and Push raise in a part that is to stop: the writer failed or was done
// with it, or an earlier part failed, whose error is the one to report.
struct TPartStopped {};

class TBlockQueue {
 public:
  // Blocks of BlockRecords records each, at most Blocks of them, for Parts parts.
  TBlockQueue(std::size_t BlockRecords, std::size_t Blocks, std::size_t Parts);

  // A free block for part Part, once there is one. Raises TPartStopped.
  TColumnBlock* Take(std::size_t Part);
  // Hands a filled block to the writer. Raises TPartStopped.
  void Push(std::size_t Part, TColumnBlock* Block);
  // Gives a block back without writing it.
  void Give(TColumnBlock* Block);
  // Part has pushed its last block, or failed (Failed): the parts after it stop.
  void PartDone(std::size_t Part, bool Failed);

  // The next filled block for the writer, who gives it back; null once every part is done.
  TColumnBlock* Pop();
  // The writer failed: every part stops.
  void Stop();

 private:
  bool StoppedFor(std::size_t Part) const { return FStopped || Part > FFirstFailed; }

  const std::size_t FBlockRecords, FMaxBlocks;
  std::mutex FMutex;
  std::condition_variable FFree, FFilled;
  std::vector<std::unique_ptr<TColumnBlock>> FBlocks;
  std::vector<TColumnBlock*> FFreeBlocks;
  std::deque<TColumnBlock*> FFilledBlocks;
  std::size_t FPartsLeft;
  std::size_t FFirstFailed = SIZE_MAX;
  bool FStopped = false;
};
