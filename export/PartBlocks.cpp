/*
 * Cuts a part's records into blocks aligned to the export-wide grid and pushes finished blocks to
 * the queue under the part's number. Without compression a cell's pieces are pushed separately;
 * with it they meet in the join the parts share, and the part that brings the last piece filters
 * and pushes the whole cell. Record counts are checked against the plan, since each block's place
 * is computed from them.
 */
#include "export/PartBlocks.h"

#include <algorithm>
#include <utility>

#include "export/ChunkFilter.h"

namespace {

// Filters a whole chunk, on the part's core.
void Filter(TColumnBlock& Block, const TBlockGrid& Grid) {
  // HDF5 fills the last chunk with the fill value past the dataset's end.
  Block.ZeroFrom(Grid.CellRecords);
  for (std::size_t C = 0; C < ColumnCount; ++C)
    ShuffleDeflate(Block.Values[C].get(), Grid.CellRecords, ColumnBytes[C], Grid.Level, Block.Filtered[C]);
}

class TPartFiller {
 public:
  TPartFiller(const TPartPlan& Plan, const TBlockGrid& Grid, TBlockQueue& Queue, TCellJoin& Join)
      : FPlan(Plan), FGrid(Grid), FQueue(Queue), FJoin(Join), FNext(Plan.First) {}

  void Add(std::span<const TLogRecord> Records) {
    if (Records.empty()) return;
    // Checked before a record of the batch is placed, so a log that grew cannot spill into the
    // next part's slots.
    if (Records.size() > FPlan.First + FPlan.Count - FNext) throw TLogChanged{};
    if (FNext == FPlan.First) FTimes.FirstUs = Records.front().TimeUs;
    FTimes.LastUs = Records.back().TimeUs;
    for (const TLogRecord& R : Records) {
      if (!FBlock) Start();
      FBlock->Set(FBlock->End++, R);
      ++FNext;
      if (FBlock->End == FGrid.CellLength(FBlock->Cell)) Emit();
    }
  }

  TPartTimes Finish() {
    if (FNext != FPlan.First + FPlan.Count) throw TLogChanged{};
    if (FBlock) Emit();
    return FTimes;
  }

 private:
  void Start() {
    FBlock = FQueue.Take(FPlan.Part);
    FBlock->Cell = FNext / FGrid.CellRecords;
    // With 100 records a cell, a part starting at record 250 begins in cell 2 at slot 50; slots 0
    // to 49 belong to earlier records.
    FBlock->Begin = FBlock->End = static_cast<std::size_t>(FNext % FGrid.CellRecords);
  }

  void Emit() {
    TColumnBlock* Block = std::exchange(FBlock, nullptr);
    if (FGrid.Compress) {
      Block = FJoin.Add(Block, FGrid, FQueue);
      if (!Block) return;
      Filter(*Block, FGrid);
    }
    FQueue.Push(FPlan.Part, Block);
  }

  const TPartPlan& FPlan;
  const TBlockGrid& FGrid;
  TBlockQueue& FQueue;
  TCellJoin& FJoin;
  std::uint64_t FNext;  // the export's index of the next record
  TColumnBlock* FBlock = nullptr;
  TPartTimes FTimes;
};

}  // namespace

std::size_t TBlockGrid::CellLength(std::uint64_t Cell) const {
  // 250 records in cells of 100 give cell 2 a length of min(100, 250 - 200) = 50. Cell must not
  // start past Records, or the unsigned subtraction wraps.
  return static_cast<std::size_t>(std::min<std::uint64_t>(CellRecords, Records - Cell * CellRecords));
}

TColumnBlock* TCellJoin::Add(TColumnBlock* Block, const TBlockGrid& Grid, TBlockQueue& Queue) {
  const std::size_t Length = Grid.CellLength(Block->Cell);
  if (Block->Begin == 0 && Block->End == Length) return Block;
  const std::lock_guard Lock(FMutex);
  const auto [Cell, First] = FCells.try_emplace(Block->Cell, TWaiting{Block, Block->End - Block->Begin});
  if (First) return nullptr;
  TWaiting& Waiting = Cell->second;
  Waiting.Block->Take(*Block);
  Waiting.Records += Block->End - Block->Begin;
  Queue.Give(Block);
  if (Waiting.Records != Length) return nullptr;
  // Copied out first, because erasing the entry ends the life of Waiting.
  TColumnBlock* Whole = Waiting.Block;
  FCells.erase(Cell);
  Whole->Begin = 0;
  Whole->End = Length;
  return Whole;
}

TPartTimes FillPart(const TLogFile& File, const TPartPlan& Plan, const TBlockGrid& Grid, TBlockQueue& Queue,
                    TCellJoin& Join, const std::atomic<bool>* Cancel) {
  TPartFiller Filler(Plan, Grid, Queue, Join);
  ScanRangeRecords(File, Plan.Lines, [&](std::span<const TLogRecord> Records) {
    if (Cancel && Cancel->load(std::memory_order_relaxed)) throw TPartStopped{};
    Filler.Add(Records);
  });
  return Filler.Finish();
}
