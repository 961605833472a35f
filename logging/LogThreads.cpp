#include "logging/LogThreads.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"
#include "platform/FileHandle.h"
#include "logging/MainWindowPort.h"
#include "platform/ThreadPriority.h"

namespace {
std::optional<TDropBehind> DropBehindFrom(std::uint64_t Start) {
  if (Start == NoFilePosition) return std::nullopt;
  return TDropBehind(Start);
}
}  // namespace

TLogThread::TLogThread(const std::string& FileName, std::uint16_t Mode, TLogContent Content)
    : FStream(FileName, Mode),
      FContent(Content),
      FCreated(true),
      FStart(FStream.Position()),
      FStage(FStream, FStart, true, Content == TLogContent::Records ? RawRecordBytes : 0),
      FPace(TSyncPace::TClock::now()),
      FDropBehind(DropBehindFrom(FStart)),
      FThread([this] { Execute(); }) {}

TLogThread::TLogThread(TFileHandle Handle, const std::string& Name)
    : FStream(Handle, Name),
      FContent(TLogContent::Lines),
      FCreated(false),
      FStart(FStream.Position()),
      FStage(FStream, FStart, false, 0),
      FPace(TSyncPace::TClock::now()),
      FDropBehind(DropBehindFrom(FStart)),
      FThread([this] { Execute(); }) {}

bool TLogThread::Finish() {
  if (FThread.joinable()) {
    FQueue.WakeToEnd();
    FThread.join();
  }
  return Failed();
}

TLogThread::~TLogThread() { Finish(); }

void TLogThread::Enqueue(std::string Text) {
  if (!Failed()) Push(std::make_unique<TStrLink>(std::move(Text)));
}

void TLogThread::Enqueue(TBlock Block) {
  if (!Failed()) Push(std::make_unique<TBlockLink>(std::move(Block)));
}

void TLogThread::Enqueue(TAlignedText Text) {
  if (!Failed()) Push(std::make_unique<TAlignedLink>(std::move(Text)));
}

// Link is a parameter, so that one refused below is freed after the lock.
void TLogThread::Push(std::unique_ptr<TStrLink> Link) {
  const std::size_t Bytes = Link->Bytes();
  FQueue.Push(Link, [this, Bytes] {
    if (Failed()) return false;
    FBacklog.Add(Bytes);
    FQueued.fetch_add(Bytes, std::memory_order_relaxed);
    return true;
  });
}

std::size_t TLogThread::BacklogBytes() const { return FBacklog.Load(); }

void TLogThread::Execute() {
  SetCurrentThreadPriority(TThreadPriority::BelowNormal);
  const TStopCause Failed = FContent == TLogContent::Lines ? scWriteFailed : scRawWriteFailed;
  if (const TStopCause Cause = RunReportingErrors([this] { Run(); }, Failed)) EndOnFailure(Cause);
  FBacklog.End();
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
    FWriting = FQueue.Pop();
    if (!FWriting) return;  // the wake of Finish
    FWriting->AppendTo(FStage);
    FWriting.reset();
    if (FQueue.Empty()) FStage.Flush();
    CountWritten();
    if (FPace.Due(TSyncPace::TClock::now())) Sync();
  }
}

bool TLogThread::Wake() {
  const auto Limit = FPace.WaitLimit(TSyncPace::TClock::now());
  if (!Limit) {
    FQueue.Wait();
    return true;
  }
  return FQueue.WaitFor(*Limit);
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
  FBacklog.Handled(Bytes);
}

// The error has been reported. Nothing more reaches the file, which keeps every
// whole line (or record) that reached it, so the log ends on a whole line.
void TLogThread::EndOnFailure(TStopCause Cause) {
  FQueue.Close([this] {
    FBacklog.Clear();
    FFailed.store(true, std::memory_order_release);  // whoever sees it sees the empty backlog
  });
  if (FStart != NoFilePosition) {
    try {
      FStream.SetSize(FStage.WholeEnd(FStream.Position()));
      FStream.Sync();
    } catch (const Exception&) {
      // The failure is reported already; a file that cannot even be cut keeps the
      // part of the failed text that reached it.
    }
  }
  RequestStop(Cause);
}

void TLogThread::WaitForBacklog(std::size_t MaxBytes) const { FBacklog.WaitForAtMost(MaxBytes); }
