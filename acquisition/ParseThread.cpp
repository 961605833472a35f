/*
 * Turns blocks of records into text for the log writer on a thread of its own. Enqueue copies a
 * block and counts it in FUnfinished and FBacklog; ParseQueue takes the blocks in turn, parses
 * them slice by slice until the burst is done, passes them on to the measurements and the raw
 * stream, and counts them off. An error closes the queue and ends the thread.
 */
#include "acquisition/ParseThread.h"

#include <algorithm>
#include <utility>

#include "acquisition/AcqState.h"
#include "acquisition/BatchParser.h"
#include "acquisition/EnvelopeFeed.h"
#include "format/Sample.h"
#include "logging/Exceptions.h"
#include "logging/LogThreads.h"
#include "logging/MainWindowPort.h"
#include "platform/ThreadPriority.h"

TLogThread* RawStreamLog = nullptr;

TParseThread::TParseThread(TLogThread* LogThread, TEnvelope* Envelope, const TBacklogLimits& Limits, bool Measure)
    : FLimits(Limits),
      FLogThread(LogThread),
      FEnvelope(Envelope),
      FMeasure(Measure),
      FThread(&TParseThread::Execute, this) {
  // Once the worker has reset the shared state, the data callback alone writes the
  // live timestamp: a late start must not wipe what the first buffers wrote.
  WaitUntilIdle();
}

// The envelope feed is destroyed with the members, after the join, and its measuring thread
// finishes the last runs before this destructor returns.
TParseThread::~TParseThread() {
  FQueue.WakeToEnd();
  FThread.join();
}

void TParseThread::Enqueue(std::span<const std::byte> Head, std::span<const std::byte> Tail) {
  if (FDropping.load(std::memory_order_relaxed)) return;
  const std::size_t Bytes = Head.size() + Tail.size();
  std::unique_ptr<TBufLink> Link;
  try {
    Link = std::make_unique<TBufLink>();
    Link->Block = TakeBlock(FBlocks, Bytes);
  } catch (...) {
    FDropping.store(true, std::memory_order_relaxed);
    throw;
  }
  // The inner copy returns the end of Head, which is where Tail goes.
  std::copy(Tail.begin(), Tail.end(), std::copy(Head.begin(), Head.end(), Link->Block.Data.get()));
  // Looks at FDropping again, as EndOnFailure may have set it since the first look. Counting here
  // and not after Push keeps the worker from subtracting bytes not yet added, which would wrap the
  // unsigned FBacklog.
  const bool Queued = FQueue.Push(Link, [this, Bytes] {
    if (FDropping.load(std::memory_order_relaxed)) return false;
    FUnfinished.Add(1);
    FBacklog.fetch_add(Bytes, std::memory_order_relaxed);
    return true;
  });
  if (!Queued) return;
  if (BacklogBytes() + FLogThread->BacklogBytes() > FLimits.BudgetBytes) RequestStop(scDiskTooSlow);
}

void TParseThread::Enqueue(const void* Buffer, std::size_t ByteCount) {
  Enqueue(std::span(static_cast<const std::byte*>(Buffer), ByteCount));
}

void TParseThread::ParseBatch(const std::byte* Records, std::size_t Count) {
  for (std::size_t Done = 0; Done < Count;) {
    // 300000 records make slices of 131072, 131072 and 37856.
    const auto Slice = static_cast<std::uint32_t>(std::min(Count - Done, SliceRecords));
    FLogThread->WaitForBacklog(FLimits.WriterBytes);
    ParseSlice(Records + Done * SampleBytes, Slice);
    Done += Slice;
  }
}

void TParseThread::ParseSlice(const std::byte* Records, std::uint32_t Count) {
  const std::size_t Lead = FLogThread->QueuedEnd() % DirectWriteAlignment;
  TAlignedText Text = ParseBlock(Records, Count, EnvelopeFeed(), Lead);
  if (Text.size() == 0) return;
  FLogThread->Enqueue(std::move(Text));
  PostToMainWindow(WM_REFRESHSTATUS);
}

TEnvelopeFeed* TParseThread::EnvelopeFeed() {
  if (FEnvelope && !FEnvelopeFeed)
    FEnvelopeFeed = std::make_unique<TEnvelopeFeed>(*FEnvelope, RangeCodes[0].load(std::memory_order_relaxed),
                                                    RangeCodes[1].load(std::memory_order_relaxed), FMeasure);
  return FEnvelopeFeed.get();
}

// The raw stream's writer takes the block too: the measurements then share it.
void TParseThread::KeepForMeasuring(TBlock& Block) {
  if (FEnvelopeFeed) FEnvelopeFeed->Keep(RawStreamLog ? ShareBlock(Block) : std::move(Block));
}

void TParseThread::WaitUntilIdle() { FUnfinished.WaitForAtMost(0); }

void TParseThread::Execute() {
  ResetAcqState();
  SetCurrentThreadPriority(TThreadPriority::BelowNormal);
  FUnfinished.Handled(1);  // the start
  if (const TStopCause Cause = RunReportingErrors([this] { ParseQueue(); }, scError)) EndOnFailure(Cause);
  // Reached after a failure too, so that WaitUntilIdle returns although some blocks were never
  // handled.
  FUnfinished.End();
}

void TParseThread::ParseQueue() {
  for (;;) {
    FQueue.Wait();
    std::unique_ptr<TBufLink> Link = FQueue.Pop();
    if (!Link) return;  // the wake of the destructor
    // Noted first, since the block may be moved away below and the backlog must fall by exactly
    // what Enqueue added.
    const std::size_t Bytes = Link->Block.Bytes;
    // Once the burst is done, blocks are no longer parsed but still go to the raw stream and are
    // counted off.
    if (ReadAcqState() != asDone) {
      ParseBatch(Link->Block.Data.get(), Bytes / SampleBytes);
      KeepForMeasuring(Link->Block);
    }
    if (RawStreamLog) RawStreamLog->Enqueue(std::move(Link->Block));
    FBacklog.fetch_sub(Bytes, std::memory_order_relaxed);
    Link.reset();
    FUnfinished.Handled(1);
  }
}

void TParseThread::EndOnFailure(TStopCause Cause) {
  // The failed block and those still queued never reach ParseQueue's subtraction, so the backlog
  // is zeroed instead.
  FQueue.Close([this] {
    FDropping.store(true, std::memory_order_relaxed);
    FBacklog.store(0, std::memory_order_relaxed);
  });
  RequestStop(Cause);
}
