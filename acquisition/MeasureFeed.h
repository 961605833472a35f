// The measurements of a burst, taken on a thread of their own from the logged records
// where they lie, so that the parse worker pays for little more than a note of each
// run. The worker hands its runs over once per block, or later while the thread is
// still busy, never waiting for it; the thread measures them meanwhile and puts the
// figures so far in the envelope, with the sums behind the lanes' means.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "envelope/CompensatedSum.h"
#include "envelope/Measurements.h"
#include "format/LogRecord.h"
#include "logging/BlockPool.h"
#include "platform/Semaphore.h"

class TEnvelope;

class TMeasureFeed {
 public:
  // The range codes' conversion of counts to volts: Scale * count + Offset.
  struct TVolts {
    double Scale[2], Offset[2];
  };
  // Raw records whose times count up by one from FirstUs (elapsed from the trigger),
  // after a record of the bits and count given.
  struct TRecords {
    const std::byte* Records;
    std::uint32_t Count;  // at most TMeasureRun::MaxCount
    std::uint32_t FirstUs;
    std::int32_t QuadBefore;
    std::uint8_t BitsBefore;
  };

  TMeasureFeed(TEnvelope& Envelope, const TVolts& Volts);
  // Measures what was handed over, then ends the thread.
  ~TMeasureFeed();
  TMeasureFeed(const TMeasureFeed&) = delete;
  TMeasureFeed& operator=(const TMeasureFeed&) = delete;

  // Gathers Records for the next hand-over; they must stay as they are until the
  // thread has measured them: until a block that holds them, kept after them, is
  // released, or until the feed ends.
  void Add(const TRecords& Records);
  // Keeps a block that the runs added so far may lie in until they are measured,
  // for as long as some of them wait or are being measured: a block whose runs are
  // being measured goes back as soon as the thread is done with them, so that the
  // pool can start its slab again rather than cut new blocks from fresh pages.
  void Keep(TBlock Block);
  // Hands what was gathered to the thread unless it is still measuring the hand-over
  // before: then what was gathered waits for a later call.
  void Hand();

 private:
  struct TGathered {
    std::vector<TRecords> Runs;
    std::vector<TBlock> Blocks;  // released once the runs before them are measured
    void Clear();
  };

  void HandOver();
  void WaitUntilMeasured();
  void Execute();
  void Measure(const TGathered& Handed);
  void MeasureRun(const TRecords& Records);
  // The count and the bits hold from one of the run's lines to the next.
  void AddLevels(const TMeasureRun& Run);

  TEnvelope& FEnvelope;
  const TVolts FVolts;
  TGathered FGathered;  // the worker's
  TGathered FHanded;    // the thread's from a hand-over until it frees it
  // Guards FHanded.Blocks, which the worker adds to while the thread measures.
  std::mutex FHandedBlocks;
  // The thread's: the builder, the lanes' sums over the same lines, and the changes
  // of the run being measured.
  TMeasureBuilder FMeasure;
  std::array<TCompensatedSum, LaneCount> FSums{};
  std::vector<TMeasureRun::TLine> FChanges;
  TSemaphore FHandedOver;
  std::atomic<std::uint32_t> FBusy{0};  // 1 from a hand-over until the thread has freed it
  bool FEnd = false;                    // set before the last hand-over's release
  std::thread FThread;
};
