#include "logging/LogThreads.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"
#include "logging/LinkQueue.h"
#include "logging/MainWindowPort.h"
#include "platform/AtomicWait.h"
#include "platform/ThreadPriority.h"

namespace {
constexpr std::uint16_t DefaultMode = 0x1022;
constexpr std::uint16_t CreateBit = 0x1000;

TFileAccess AccessOf(std::uint16_t Mode) {
  switch (Mode & 0x0003) {
    case 0: return TFileAccess::Read;
    case 1: return TFileAccess::Write;
    default: return TFileAccess::ReadWrite;
  }
}

TFileSharing SharingOf(std::uint16_t Mode) {
  switch (Mode & 0x0070) {
    case 0x00:
    case 0x10: return TFileSharing::Exclusive;
    case 0x20: return TFileSharing::OthersRead;
    case 0x30: return TFileSharing::OthersWrite;
    default: return TFileSharing::OthersReadWrite;
  }
}

std::optional<TDropBehind> DropBehindFrom(std::uint64_t Start) {
  if (Start == NoFilePosition) return std::nullopt;
  return TDropBehind(Start);
}

TFileCreation CreationOf(std::uint16_t Mode) {
  switch (Mode & 0x3000) {
    case 0x0000: return TFileCreation::OpenExisting;
    case 0x1000: return TFileCreation::CreateNew;
    case 0x2000: return TFileCreation::OpenAlways;
    default: return TFileCreation::CreateAlways;
  }
}
}  // namespace

TLogStream::TLogStream(const std::string& FileName, std::uint16_t Mode) : FName(FileName) {
  if (Mode == 0xFFFF) Mode = DefaultMode;
  int Error = 0;
  FHandle = FileOpen(FileName, AccessOf(Mode), SharingOf(Mode), CreationOf(Mode), Error);
  if (FHandle != InvalidFileHandle) return;
  if (Mode & CreateBit) throw EFCreateError(FileName, Error);
  throw EFOpenError(FileName, Error);
}

TLogStream::TLogStream(TFileHandle Handle, const std::string& Name) : FHandle(Handle), FName(Name) {}

TLogStream::~TLogStream() {
  if (FHandle != InvalidFileHandle) FileClose(FHandle);
}

std::size_t TLogStream::Read(void* Buffer, std::size_t Count) { return FileRead(FHandle, Buffer, Count); }

std::size_t TLogStream::Write(const void* Buffer, std::size_t Count) {
  const TWriteResult Result = FileWrite(FHandle, Buffer, Count);
  return Result.Status == TWriteStatus::Written ? Result.Bytes : 0;
}

std::uint64_t TLogStream::Seek(std::int64_t Offset, std::uint16_t Origin) {
  if (Origin > 2) return NoFilePosition;
  return FileSeek(FHandle, Offset, static_cast<TSeekOrigin>(Origin));
}

void TLogStream::SetSize(std::uint64_t NewSize) {
  if (const int Error = FileSetSize(FHandle, NewSize)) throw EOSError(std::system_category().message(Error));
}

void TLogStream::WriteString(std::string Text) { WriteBuffer(Text.data(), Text.size()); }

void TLogStream::WriteBuffer(const void* Buffer, std::size_t Count) {
  const auto* Next = static_cast<const std::byte*>(Buffer);
  while (Count > 0) {
    const TWriteResult Result = FileWrite(FHandle, Next, Count);
    if (Result.Status == TWriteStatus::Interrupted) continue;
    // A call that takes nothing would be made forever.
    if (Result.Status == TWriteStatus::Failed || Result.Bytes == 0 || Result.Bytes > Count)
      throw EWriteError(FName, Result.Status == TWriteStatus::Failed ? Result.OSErrorCode : 0);
    Next += Result.Bytes;
    Count -= Result.Bytes;
  }
}

TLogThread::TLogThread(const std::string& FileName, std::uint16_t Mode, TLogContent Content)
    : FStream(FileName, Mode), FContent(Content), FStart(FStream.Seek(0, 1)), FDropBehind(DropBehindFrom(FStart)),
      FThread([this] { Execute(); }) {}

TLogThread::TLogThread(TFileHandle Handle, const std::string& Name)
    : FStream(Handle, Name), FContent(TLogContent::Lines), FStart(FStream.Seek(0, 1)),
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
    const std::size_t Bytes = FWriting->Bytes();
    FStream.WriteBuffer(FWriting->Text.data(), FWriting->Text.size());
    FStream.WriteBuffer(FWriting->Block.Data.get(), FWriting->Block.Bytes);
    FWriting.reset();
    FWritten += Bytes;
    if (FDropBehind)
      if (const auto Range = FDropBehind->Written(FStart + FWritten)) FStream.DropCached(*Range);
    FBacklog.fetch_sub(Bytes, std::memory_order_release);
    WakeWaiters(FBacklog);
  }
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
      FStream.SetSize(WholeEnd());
    } catch (const EOSError&) {
      // The failure is reported already; a file that cannot even be cut keeps the
      // part of the failed text that reached it.
    }
  }
  RequestStop(Cause);
}

std::uint64_t TLogThread::WholeEnd() {
  const std::uint64_t Start = FStart + FWritten;
  const std::uint64_t Position = FStream.Seek(0, 1);
  if (!FWriting || Position == NoFilePosition || Position <= Start) return Start;
  const auto Reached = static_cast<std::size_t>(std::min<std::uint64_t>(Position - Start, FWriting->Bytes()));
  if (FContent == TLogContent::Records) return Start + Reached / RawRecordBytes * RawRecordBytes;
  const std::string_view Text(FWriting->Text.data(), std::min(Reached, FWriting->Text.size()));
  const std::size_t LineEnd = Text.rfind("\r\n");
  return LineEnd == std::string_view::npos ? Start : Start + LineEnd + 2;
}

void TLogThread::WaitForBacklog(std::size_t MaxBytes) const {
  for (;;) {
    const std::size_t Backlog = FBacklog.load(std::memory_order_acquire);
    if ((Backlog & ~EndedFlag) <= MaxBytes || (Backlog & EndedFlag)) return;
    WaitForChange(FBacklog, Backlog);
  }
}
