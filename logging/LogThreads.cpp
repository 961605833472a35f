#include "logging/LogThreads.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"
#include "logging/LinkQueue.h"
#include "logging/MainWindowPort.h"
#include "platform/AtomicWait.h"
#include "platform/ThreadPriority.h"

namespace {
std::optional<TDropBehind> DropBehindFrom(std::uint64_t Start) {
  if (Start == NoFilePosition) return std::nullopt;
  return TDropBehind(Start);
}
}  // namespace

TLogThread::TLogThread(const std::string& FileName, std::uint16_t Mode, TLogContent Content)
    : FStream(FileName, Mode), FContent(Content), FStart(FStream.Seek(0, 1)),
      FStage(FStream, FStart, true, Content == TLogContent::Records ? RawRecordBytes : 0),
      FDropBehind(DropBehindFrom(FStart)), FThread([this] { Execute(); }) {}

TLogThread::TLogThread(TFileHandle Handle, const std::string& Name)
    : FStream(Handle, Name), FContent(TLogContent::Lines), FStart(FStream.Seek(0, 1)), FStage(FStream, FStart, false, 0),
      FDropBehind(DropBehindFrom(FStart)), FThread([this] { Execute(); }) {}

TLogThread::~TLogThread() {
  FSemaphore.Release();
  FThread.join();
}

void TLogThread::Enqueue(std::string Text) {
  if (!Failed()) Push(std::make_unique<TStrLink>(nullptr, std::move(Text)));
}

void TLogThread::Enqueue(TBlock Block) {
  if (!Failed()) Push(std::make_unique<TStrLink>(nullptr, std::string(), std::move(Block)));
}

void TLogThread::Enqueue(TAlignedText Text) {
  if (!Failed()) Push(std::make_unique<TStrLink>(nullptr, std::string(), TBlock(), std::move(Text)));
}

// Link is a parameter, so that one refused below is freed after the lock.
void TLogThread::Push(std::unique_ptr<TStrLink> Link) {
  const std::size_t Bytes = Link->Bytes();
  {
    std::lock_guard Lock(FMutex);
    if (Failed()) return;
    TStrLink* Node = Link.release();
    (FTail ? FTail->Next : FHead) = Node;
    FTail = Node;
    FBacklog.fetch_add(Bytes, std::memory_order_relaxed);
    FQueued.fetch_add(Bytes, std::memory_order_relaxed);
  }
  FSemaphore.Release();
}

std::size_t TLogThread::BacklogBytes() const { return FBacklog.load(std::memory_order_relaxed) & ~EndedFlag; }

TStrLink* TLogThread::Pop() {
  std::lock_guard Lock(FMutex);
  TStrLink* Link = FHead;
  if (Link) {
    FHead = Link->Next;
    if (!FHead) FTail = nullptr;
  }
  return Link;
}

void TLogThread::Execute() {
  SetCurrentThreadPriority(TThreadPriority::BelowNormal);
  const TStopCause Failed = FContent == TLogContent::Lines ? scWriteFailed : scRawWriteFailed;
  if (const TStopCause Cause = RunReportingErrors([this] { WriteQueue(); }, Failed)) EndOnFailure(Cause);
  FBacklog.fetch_or(EndedFlag, std::memory_order_release);
  WakeWaiters(FBacklog);
}

void TLogThread::WriteQueue() {
  for (;;) {
    FSemaphore.Acquire();
    FWriting.reset(Pop());
    if (!FWriting) return;  // the wake of the destructor
    FStage.Append(FWriting->Text.data(), FWriting->Text.size());
    FStage.Append(FWriting->Block.Data.get(), FWriting->Block.Bytes);
    FStage.Append(FWriting->Aligned);
    FWriting.reset();
    if (QueueEmpty()) FStage.Flush();
    CountWritten();
  }
}

bool TLogThread::QueueEmpty() {
  std::lock_guard Lock(FMutex);
  return !FHead;
}

void TLogThread::CountWritten() {
  const std::uint64_t InFile = FStage.InFile();
  const auto Bytes = static_cast<std::size_t>(InFile - FInFile);
  FInFile = InFile;
  if (FDropBehind && !FStage.Direct())
    if (const auto Range = FDropBehind->Written(FStart + InFile)) FStream.DropCached(*Range);
  FBacklog.fetch_sub(Bytes, std::memory_order_release);
  WakeWaiters(FBacklog);
}

// The error has been reported. Nothing more reaches the file, which keeps every
// whole line (or record) that reached it, so the log ends on a whole line.
void TLogThread::EndOnFailure(TStopCause Cause) {
  CloseQueue(FMutex, FHead, FTail, [this] {
    FBacklog.store(0, std::memory_order_relaxed);
    FFailed.store(true, std::memory_order_release);  // whoever sees it sees the empty backlog
  });
  if (FStart != NoFilePosition) {
    try {
      FStream.SetSize(FStage.WholeEnd(FStream.Seek(0, 1)));
    } catch (const EOSError&) {
      // The failure is reported already; a file that cannot even be cut keeps the
      // part of the failed text that reached it.
    }
  }
  RequestStop(Cause);
}

void TLogThread::WaitForBacklog(std::size_t MaxBytes) const {
  for (;;) {
    const std::size_t Backlog = FBacklog.load(std::memory_order_acquire);
    if ((Backlog & ~EndedFlag) <= MaxBytes || (Backlog & EndedFlag)) return;
    WaitForChange(FBacklog, Backlog);
  }
}
