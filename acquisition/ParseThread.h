// The parse worker: finds the trigger, turns records into CSV lines, ends the burst.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "acquisition/BackPressure.h"
#include "logging/BlockPool.h"
#include "logging/LinkQueue.h"
#include "logging/StopCause.h"

class TEnvelope;
class TEnvelopeFeed;
class TLogThread;

struct TBufLink {
  TBufLink* Next = nullptr;
  TBlock Block;
};

// Null unless the raw stream is kept: then the worker queues every block to this
// writer once it is done with it, in order, parsed or not. Set and cleared while no
// worker runs; FinishRawStream adds the bytes that never made a whole record.
extern TLogThread* RawStreamLog;

class TParseThread {
 public:
  // Envelope, when given, is fed with every logged record (see envelope/Envelope.h),
  // and with the burst's measurements unless not Measure; it must outlive the worker.
  explicit TParseThread(TLogThread* LogThread, TEnvelope* Envelope = nullptr,
                        const TBacklogLimits& Limits = DefaultBacklogLimits(), bool Measure = true);
  // Handles every block queued before it, then ends the thread.
  ~TParseThread();
  TParseThread(const TParseThread&) = delete;
  TParseThread& operator=(const TParseThread&) = delete;

  // Queues one private copy of Head followed by Tail (whole records in all);
  // the split spares the data callback a copy of its own when joining. Never waits.
  // Raises std::bad_alloc when the copy cannot be had; from then on, and once the
  // worker has ended on an error, blocks are dropped, so that the log never holds
  // records from after a gap. Past the budget it requests a stop (scDiskTooSlow).
  void Enqueue(std::span<const std::byte> Head, std::span<const std::byte> Tail = {});
  void Enqueue(const void* Buffer, std::size_t ByteCount);

  // The bytes of the blocks queued and not yet handled.
  std::size_t BacklogBytes() const { return FBacklog.load(std::memory_order_relaxed); }

  // Worker thread only; public so that tests and benchmarks drive it directly.
  // Waits while the writer's backlog is above its bound before each slice of
  // SliceRecords, each of which goes to the writer as one text. The burst's
  // measurements read Records later, on their own thread: with them, Records must
  // stay as they are until the worker ends.
  void ParseBatch(const std::byte* Records, std::size_t Count);
  static constexpr std::size_t SliceRecords = 131072;  // one 1 MiB device buffer

  // Returns once the thread has started and has handled every block queued so far,
  // or has ended. Lets a feeder hand over one block at a time.
  void WaitUntilIdle();

 private:
  void Execute();
  void ParseQueue();
  void ParseSlice(const std::byte* Records, std::uint32_t Count);
  // Frees the queue and refuses later blocks; the error has been reported.
  void EndOnFailure(TStopCause Cause);
  TEnvelopeFeed* EnvelopeFeed();
  // Hands a parsed block to the measurements, which may still read its records.
  void KeepForMeasuring(TBlock& Block);

  // Blocks queued and not yet handled, plus one until the thread has reset the
  // shared state.
  TWorkerCount<std::uint32_t> FUnfinished{1};
  std::atomic<std::size_t> FBacklog{0};
  std::atomic<bool> FDropping{false};
  const TBacklogLimits FLimits;
  const std::shared_ptr<TBlockPool> FBlocks = std::make_shared<TBlockPool>();
  TLinkQueue<TBufLink> FQueue;
  TLogThread* FLogThread;
  TEnvelope* FEnvelope;
  bool FMeasure;
  std::unique_ptr<TEnvelopeFeed> FEnvelopeFeed;  // made at the first block: the range codes are set by then
  std::thread FThread;
};
