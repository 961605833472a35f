// The log writers' file, and the readout's export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "logging/DropBehind.h"
#include "platform/FileHandle.h"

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
  std::uint64_t Seek(std::int64_t Offset, TSeekOrigin Origin);
  // Where the next write goes, or NoFilePosition where the file has none (a pipe).
  std::uint64_t Position() { return Seek(0, TSeekOrigin::Current); }
  // Raises EOSError when the file cannot be cut or grown to NewSize.
  void SetSize(std::uint64_t NewSize);
  void WriteString(std::string Text);
  // Writes all Count bytes, however many calls the system needs; raises
  // EWriteError, naming the file and the system's reason, when a call fails.
  void WriteBuffer(const void* Buffer, std::size_t Count);
  // A hint that the system may drop these bytes from its cache once on the disk.
  void DropCached(const TByteRange& Range) { FileDropCached(FHandle, Range.Begin, Range.End - Range.Begin); }
  // Hints that these bytes are about to be written, and that they were (see FileReserve
  // and FileStartWriteOut).
  void Reserve(const TByteRange& Range) { FileReserve(FHandle, Range.Begin, Range.End - Range.Begin); }
  void StartWriteOut(const TByteRange& Range) { FileStartWriteOut(FHandle, Range.Begin, Range.End - Range.Begin); }
  // One write call, as the system made it.
  TWriteResult WriteSome(const void* Buffer, std::size_t Count) { return FileWrite(FHandle, Buffer, Count); }
  // Whether writes now bypass (or go through) the system's cache; see FileSetDirect.
  bool SetDirect(bool Direct) { return FileSetDirect(FHandle, Direct); }
  // Waits until these bytes, written through the cache, are on the disk; raises
  // EWriteError.
  void WriteOut(const TByteRange& Range);
  // Puts what was written on stable storage, then closes the file; both raise
  // EWriteError, naming the file and the system's reason. After Close only the
  // destructor may be called.
  void Sync();
  void Close();
  const std::string& Name() const { return FName; }

 private:
  TFileHandle FHandle = InvalidFileHandle;
  std::string FName;
};

inline constexpr std::uint16_t fmLogFile = 0x3042;     // read/write, shared, create always
inline constexpr std::uint16_t fmLogFileNew = 0x1042;  // the same, but never replaces a file
