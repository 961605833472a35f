// How a writer puts the texts it takes from its queue into the file. Written through
// the system's cache, a burst's gigabytes make the system find a fresh page for every
// 4 KiB, which on a virtual machine that hands freed memory back to its host costs
// more than the copy itself. Writes past the cache take no pages, but must cover
// whole blocks from memory that lies as the file does; a burst's texts end anywhere.
// So each write goes in three parts: up to the next block through the cache, whole
// blocks past it, and the rest through the cache again.
//
// Two rules keep this as safe as the cache alone:
// - A block that went through the cache is never written past it: the system would
//   have to drop its cached copy, which a reader of the growing log may hold at that
//   moment, and the copy would stay stale.
// - What went through the cache is on the disk before a write past the cache goes
//   beyond it. A file system commits the size that such a write reaches on its own
//   (ext4 within seconds), and a cached block still waiting below that size would be
//   a block of zeros inside the log after a power cut.
// Texts that do not lie as the file does are copied into a stage that does; through
// the cache, every text is written from where it lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "logging/AlignedText.h"
#include "logging/LogStream.h"

class TWriteStage {
 public:
  static constexpr std::size_t StageBytes = std::size_t{4} << 20;

  // Stream's position is Start. Direct: try to write past the cache, which needs a
  // regular file. RecordBytes: the content's records, or 0 for CR LF lines.
  // Raises std::bad_alloc.
  TWriteStage(TLogStream& Stream, std::uint64_t Start, bool Direct, std::size_t RecordBytes);
  ~TWriteStage();
  TWriteStage(const TWriteStage&) = delete;
  TWriteStage& operator=(const TWriteStage&) = delete;

  // Past the cache, copies Data into the stage, writing its whole blocks whenever it
  // fills; through the cache, writes it at once. Raises EWriteError.
  void Append(const void* Data, std::size_t Count);
  // Writes Text from where it lies when it lies as the file does; otherwise as above.
  void Append(const TAlignedText& Text);
  // Puts all that was appended into the file. Raises EWriteError.
  void Flush();

  // Whether writes still go past the cache: once the file system refused one, or the
  // disk was full, all goes through the cache.
  bool Direct() const { return FDirect; }
  // The bytes appended that are in the file.
  std::uint64_t InFile() const { return FPosition - FStart; }
  // Once a write has failed with the stream's position at Position: where the file
  // ends cut back to its last whole line or record.
  std::uint64_t WholeEnd(std::uint64_t Position) const;

 private:
  // Writes Count bytes from Data, which lies as the file does from FPosition on.
  void Put(const std::byte* Data, std::size_t Count);
  void Write(const std::byte* Data, std::size_t Count, bool Direct);
  // The bytes of a write past the cache that went before it was refused, or before
  // the disk was full (DiskFull).
  std::size_t WriteDirect(const std::byte* Data, std::size_t Count, bool& DiskFull);
  void WriteCached(const std::byte* Data, std::size_t Count);
  bool SetDirect(bool Direct);
  // The stage's first Count bytes went out, up to a block's end or all of them.
  void Drop(std::size_t Count);

  TLogStream& FStream;
  const std::uint64_t FStart;
  const std::size_t FRecordBytes;
  bool FDirect;
  bool FFlagDirect;         // how the handle is set now
  std::byte* const FStage;  // past the cache only; its content starts FLead bytes in
  std::size_t FLead = 0, FFill = 0;
  std::uint64_t FPosition;  // where the next byte goes: all before is in the file
  // Where the bytes begin that went through the cache and may not be on the disk.
  std::uint64_t FCachedFrom = NoFilePosition;
  // The write under way, for the cut-back after a failure.
  const std::byte* FOut = nullptr;
  std::size_t FOutBytes = 0;
  // Lines only: after the last CR LF in the file, and whether the file's last byte is a CR.
  std::uint64_t FLineEnd;
  bool FCarriageReturn = false;
};
