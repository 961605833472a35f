// Where a writer gathers the texts it takes from its queue on their way to the file.
// Written through the system's cache, a burst's gigabytes make the system find a
// fresh page for every 4 KiB, which on a virtual machine that hands freed memory
// back to its host costs more than the copy itself. Writes past the cache take no
// pages, but must start and end on a block, and a burst's texts end anywhere: so
// the stage goes out in whole blocks past the cache, and its last, partial block
// through the cache whenever the queue runs dry, so that all that was queued is in
// the file; the next whole block writes it again, past the cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "logging/AlignedText.h"
#include "logging/LogStream.h"

class TWriteStage {
 public:
  static constexpr std::size_t StageBytes = std::size_t{4} << 20;

  // Stream's position is Start. Direct: try to write past the cache, which needs a
  // regular file and Start on a block. RecordBytes: the content's records, or 0 for
  // CR LF lines. Raises std::bad_alloc.
  TWriteStage(TLogStream& Stream, std::uint64_t Start, bool Direct, std::size_t RecordBytes);
  ~TWriteStage();
  TWriteStage(const TWriteStage&) = delete;
  TWriteStage& operator=(const TWriteStage&) = delete;

  // Writes the stage out whenever it fills. Raises EWriteError.
  void Append(const void* Data, std::size_t Count);
  // The same, but written from where it lies when the stage's bytes fit before it on
  // a block: the stage's partial block is copied into its lead. Text must then live
  // until the next write, or until WholeEnd after a failure.
  void Append(const TAlignedText& Text);
  // Puts all that was appended into the file. Raises EWriteError.
  void Flush();

  // Whether writes still go past the cache: a file system that refuses them sends
  // the rest through the cache.
  bool Direct() const { return FDirect; }
  // The bytes appended that are in the file.
  std::uint64_t InFile() const { return FBase - FStart + FPresent; }
  // Once a write has failed with the stream's position at Position: where the file
  // ends cut back to its last whole line or record.
  std::uint64_t WholeEnd(std::uint64_t Position) const;

 private:
  // Writes the first Count bytes of Out, which go from FBase.
  void WriteOut(const std::byte* Out, std::size_t Count);
  void WriteTail();
  // The first Count bytes of what goes from FBase are in the file.
  void Pass(const std::byte* Out, std::size_t Count);
  void Consume(std::size_t Count);

  TLogStream& FStream;
  const std::uint64_t FStart;
  const std::size_t FRecordBytes;
  bool FDirect;
  std::byte* const FStage;
  std::size_t FFill = 0;
  // What is being written from FBase: the stage, or an aligned text.
  const std::byte* FOut;
  std::size_t FOutBytes = 0;
  std::uint64_t FBase;          // where the stage's first byte goes in the file
  std::size_t FPresent = 0;     // the stage's first bytes that are in the file already
  // Lines only: after the last CR LF of what has left the stage, and whether the
  // byte before the stage's first is a CR.
  std::uint64_t FLineEnd;
  bool FCarriageReturn = false;
};
