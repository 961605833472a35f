#include "logging/LogThreads.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"
#include "platform/FileHandle.h"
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
    : FStream(FileName, Mode), FContent(Content), FCreated(true), FStart(FStream.Seek(0, 1)),
      FStage(FStream, FStart, true, Content == TLogContent::Records ? RawRecordBytes : 0),
      FPace(TSyncPace::TClock::now()), FDropBehind(DropBehindFrom(FStart)), FThread([this] { Execute(); }) {}

TLogThread::TLogThread(TFileHandle Handle, const std::string& Name)
    : FStream(Handle, Name), FContent(TLogContent::Lines), FCreated(false), FStart(FStream.Seek(0, 1)),
      FStage(FStream, FStart, false, 0), FPace(TSyncPace::TClock::now()), FDropBehind(DropBehindFrom(FStart)),
      FThread([this] { Execute(); }) {}

bool TLogThread::Finish() {
  if (FThread.joinable()) {
    FSemaphore.Release();
    FThread.join();
  }
  return Failed();
}

TLogThread::~TLogThread() { Finish(); }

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
  if (const TStopCause Cause = RunReportingErrors([this] { Run(); }, Failed)) EndOnFailure(Cause);
  FBacklog.fetch_or(EndedFlag, std::memory_order_release);
  WakeWaiters(FBacklog);
}

void TLogThread::Run() {
  try {
    // Without its folder's entry a synced file is lost at a power cut all the same.
    if (FCreated)
      if (const int Error = FolderSync(FStream.Name())) throw EWriteError(FStream.Name(), Error);
    WriteQueue();
    FStream.Sync();
    FStream.Close();
  } catch (const EWriteError& E) {
    FFailureReason = E.Reason;
    throw;
  }
}

void TLogThread::WriteQueue() {
  for (;;) {
    if (!Wake()) {
      Sync();
      continue;
    }
    FWriting.reset(Pop());
    if (!FWriting) return;  // the wake of Finish
    FStage.Append(FWriting->Text.data(), FWriting->Text.size());
    FStage.Append(FWriting->Block.Data.get(), FWriting->Block.Bytes);
    FStage.Append(FWriting->Aligned);
    FWriting.reset();
    if (QueueEmpty()) FStage.Flush();
    CountWritten();
    if (FPace.Due(TSyncPace::TClock::now())) Sync();
  }
}

bool TLogThread::QueueEmpty() {
  std::lock_guard Lock(FMutex);
  return !FHead;
}

bool TLogThread::Wake() {
  const auto Limit = FPace.WaitLimit(TSyncPace::TClock::now());
  if (!Limit) {
    FSemaphore.Acquire();
    return true;
  }
  return FSemaphore.AcquireFor(*Limit);
}

// A disk that fails its writes behind the cache tells so only here.
void TLogThread::Sync() {
  FStream.Sync();
  FPace.Synced(TSyncPace::TClock::now());
}

void TLogThread::CountWritten() {
  const std::uint64_t InFile = FStage.InFile();
  const auto Bytes = static_cast<std::size_t>(InFile - FInFile);
  FInFile = InFile;
  if (Bytes) FPace.Written();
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
      FStream.Sync();
    } catch (const Exception&) {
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
