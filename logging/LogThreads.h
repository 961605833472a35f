// The log file and the background thread that appends queued text to it in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "logging/AlignedText.h"
#include "logging/BlockPool.h"
#include "logging/DropBehind.h"
#include "logging/LinkQueue.h"
#include "logging/LogLinks.h"
#include "logging/LogStream.h"
#include "logging/StopCause.h"
#include "logging/SyncPace.h"
#include "logging/WriteStage.h"

// What a writer's file holds, which says where a failed write leaves it ending and
// which stop the failure requests: CSV lines end at a CR LF (scWriteFailed), the
// raw stream's 8-byte records at a multiple of 8 bytes (scRawWriteFailed). A file
// the writer creates is written past the system's cache where it can be; a handle
// it takes over (standard output) is not, since the flag would stay with whoever
// shares the handle.
enum class TLogContent : std::uint8_t { Lines, Records };
inline constexpr std::size_t RawRecordBytes = 8;

class TLogThread {
 public:
  // Creates the file before the thread runs; raises what the stream raises.
  explicit TLogThread(const std::string& FileName, std::uint16_t Mode = fmLogFile,
                      TLogContent Content = TLogContent::Lines);
  // Writes lines to an open handle (a copy of standard output, say), which it
  // closes; Name names it in errors.
  TLogThread(TFileHandle Handle, const std::string& Name);
  // Returns once everything queued before it is on stable storage (the name of a
  // file it created too) and the file is closed, or the writer has failed: whether
  // it failed. Nothing may be queued afterwards.
  bool Finish();
  // Finish, unless it ran.
  ~TLogThread();
  TLogThread(const TLogThread&) = delete;
  TLogThread& operator=(const TLogThread&) = delete;

  // Queues Text; once the writer has failed, frees it at once instead.
  void Enqueue(std::string Text);
  void Enqueue(TBlock Block);
  void Enqueue(TAlignedText Text);
  // Where the next text queued will start in the file, for an aligned text's lead.
  std::uint64_t QueuedEnd() const { return FStart + FQueued.load(std::memory_order_relaxed); }

  // The bytes of text queued and not yet written; 0 once the writer has failed.
  std::size_t BacklogBytes() const;
  // Whether the writer has failed (a write, or anything else in its loop). It then
  // reports the error, cuts the file back to the end of the last line (or record)
  // that reached it whole and requests a stop (its content's, or scOutOfMemory).
  bool Failed() const { return FFailed.load(std::memory_order_acquire); }
  // Once Failed(): the system's reason when the file failed, else empty.
  const std::string& FailureReason() const { return FFailureReason; }
  const std::string& FileName() const { return FStream.Name(); }

  // Returns once at most MaxBytes of text wait to be written, or the thread has
  // ended, so that a producer faster than the disk can keep its memory bounded.
  void WaitForBacklog(std::size_t MaxBytes) const;

 private:
  void Execute();
  // The loop, then the last sync and the close.
  void Run();
  void WriteQueue();
  // Waits for the next node's count; false when a sync fell due first.
  bool Wake();
  void Sync();
  // Takes the bytes that reached the file off the backlog.
  void CountWritten();
  void Push(std::unique_ptr<TStrLink> Link);
  void EndOnFailure(TStopCause Cause);

  // Text bytes queued and not yet written.
  TWorkerCount<std::size_t> FBacklog;
  std::atomic<bool> FFailed{false};
  std::string FFailureReason;             // written before FFailed
  std::atomic<std::uint64_t> FQueued{0};  // the bytes of every text queued
  TLogStream FStream;
  const TLogContent FContent;
  const bool FCreated;  // by name: its folder is synced too
  // Where the first text went.
  const std::uint64_t FStart;
  // The writer thread's alone: the texts on their way, and how much of them is in
  // the file.
  TWriteStage FStage;
  std::unique_ptr<TStrLink> FWriting;  // alive until a failure's cut-back
  std::uint64_t FInFile = 0;
  TSyncPace FPace;
  std::optional<TDropBehind> FDropBehind;  // none where the position is unknown (a pipe)
  TLinkQueue<TStrLink> FQueue;
  std::thread FThread;
};
