// One part of an HDF5 export, parsed on a thread of its own into the blocks that the
// writer writes: the records of each cell of the export's grid that lie in the part,
// a cell shared with the next part joined from its pieces where the datasets are
// compressed (a chunk is written whole).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "export/BlockQueue.h"
#include "logread/RangeLines.h"

class TLogFile;

// How the export's records are cut into blocks.
struct TBlockGrid {
  std::uint64_t Records = 0;  // all told
  std::size_t CellRecords = 1;
  bool Compress = false;  // each cell is a chunk, shuffled and deflated at Level
  int Level = 1;

  // The records of the cell, fewer in the last one.
  std::size_t CellLength(std::uint64_t Cell) const;
};

// What a part raises when the log has other lines than when they were counted.
struct TLogChanged {};

// The cells whose pieces come from more than one part.
class TCellJoin {
 public:
  // Block, when it holds the whole cell, or the cell once Block brought its last
  // piece; else null. The blocks a cell was joined from go back to Queue.
  TColumnBlock* Add(TColumnBlock* Block, const TBlockGrid& Grid, TBlockQueue& Queue);
  // Whether a cell still waits for a piece.
  bool Waiting() const { return !FCells.empty(); }

 private:
  struct TWaiting {
    TColumnBlock* Block;  // the first piece's, which takes the others'
    std::size_t Records;  // in the pieces so far, which never overlap
  };
  std::mutex FMutex;
  std::map<std::uint64_t, TWaiting> FCells;
};

struct TPartTimes {
  std::uint32_t FirstUs = 0, LastUs = 0;  // of the part's first and last records
};

struct TPartPlan {
  TRangeLines Lines;
  std::size_t Part = 0;
  std::uint64_t First = 0, Count = 0;  // its records' place among the export's
};

// Parses Plan's lines into blocks for Queue. Raises TPartStopped (also when Cancel was
// set), TLogChanged, ELogFormatError.
TPartTimes FillPart(const TLogFile& File, const TPartPlan& Plan, const TBlockGrid& Grid, TBlockQueue& Queue,
                    TCellJoin& Join, const std::atomic<bool>* Cancel);
