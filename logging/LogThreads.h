// The log file and the background thread that appends queued text to it in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "logging/BlockPool.h"
#include "logging/DropBehind.h"
#include "logging/StopCause.h"
#include "platform/FileHandle.h"
#include "platform/Semaphore.h"

// A file stream over a handle of the operating system. The open mode word: bits 0-1
// access, bits 4-6 sharing, bits 12-13 creation; 0xFFFF stands for 0x1022.
class TLogStream {
 public:
  TLogStream(const std::string& FileName, std::uint16_t Mode);
  // Takes over an open handle, which it closes; Name names it in errors.
  TLogStream(TFileHandle Handle, const std::string& Name);
  ~TLogStream();
  TLogStream(const TLogStream&) = delete;
  TLogStream& operator=(const TLogStream&) = delete;

  // One call each; the bytes moved, 0 on failure.
  std::size_t Read(void* Buffer, std::size_t Count);
  std::size_t Write(const void* Buffer, std::size_t Count);
  // Origin 0 from the beginning, 1 from the current position, 2 from the end.
  // Returns the new position, or NoFilePosition on failure.
  std::uint64_t Seek(std::int64_t Offset, std::uint16_t Origin);
  // Raises EOSError when the file cannot be cut or grown to NewSize.
  void SetSize(std::uint64_t NewSize);
  void WriteString(std::string Text);
  // Writes all Count bytes, however many calls the system needs; raises
  // EWriteError, naming the file and the system's reason, when a call fails.
  void WriteBuffer(const void* Buffer, std::size_t Count);
  // A hint that the system may drop these bytes from its cache once on the disk.
  void DropCached(const TByteRange& Range) { FileDropCached(FHandle, Range.Begin, Range.End - Range.Begin); }

 private:
  TFileHandle FHandle = InvalidFileHandle;
  std::string FName;
};

inline constexpr std::uint16_t fmLogFile = 0x3042;     // read/write, shared, create always
inline constexpr std::uint16_t fmLogFileNew = 0x1042;  // the same, but never replaces a file

// Text, or a block of raw bytes (the raw stream's): whichever is not empty.
struct TStrLink {
  TStrLink* Next = nullptr;
  std::string Text;
  TBlock Block;

  std::size_t Bytes() const { return Text.size() + Block.Bytes; }
};

// What a writer's file holds, which says where a failed write leaves it ending and
// which stop the failure requests: CSV lines end at a CR LF (scWriteFailed), the
// raw stream's 8-byte records at a multiple of 8 bytes (scRawWriteFailed).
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
  // Returns once everything queued before it is in the file and the file is closed.
  ~TLogThread();
  TLogThread(const TLogThread&) = delete;
  TLogThread& operator=(const TLogThread&) = delete;

  // Queues Text; once the writer has failed, frees it at once instead.
  void Enqueue(std::string Text);
  void Enqueue(TBlock Block);

  // The bytes of text queued and not yet written; 0 once the writer has failed.
  std::size_t BacklogBytes() const;
  // Whether the writer has failed (a write, or anything else in its loop). It then
  // reports the error, cuts the file back to the end of the last line (or record)
  // that reached it whole and requests a stop (its content's, or scOutOfMemory).
  bool Failed() const { return FFailed.load(std::memory_order_acquire); }

  // Returns once at most MaxBytes of text wait to be written, or the thread has
  // ended, so that a producer faster than the disk can keep its memory bounded.
  void WaitForBacklog(std::size_t MaxBytes) const;

 private:
  void Execute();
  void WriteQueue();
  void Push(std::unique_ptr<TStrLink> Link);
  // Unlinks the oldest node; null when the queue is empty.
  TStrLink* Pop();
  void EndOnFailure(TStopCause Cause);
  // Where the file ends once the bytes of the text being written that reached it
  // are cut back to a whole line or record.
  std::uint64_t WholeEnd();

  // Text bytes queued and not yet written; EndedFlag is added when the thread ends.
  static constexpr std::size_t EndedFlag = std::size_t{1} << (8 * sizeof(std::size_t) - 1);
  std::atomic<std::size_t> FBacklog{0};
  std::atomic<bool> FFailed{false};
  TLogStream FStream;
  const TLogContent FContent;
  // Where the first text went, and the bytes of the texts written whole since.
  const std::uint64_t FStart;
  std::uint64_t FWritten = 0;
  std::optional<TDropBehind> FDropBehind;  // none where the position is unknown (a pipe)
  // The text being written; the writer thread's alone.
  std::unique_ptr<TStrLink> FWriting;
  TStrLink* FHead = nullptr;
  TStrLink* FTail = nullptr;
  TSemaphore FSemaphore;
  std::mutex FMutex;
  std::thread FThread;
};
