// How a writer puts its texts into the file: each with one write through the
// system's cache, from where it lies, keeping track of where the last whole line (or
// record) ends so that a failed write can cut the file back to it. Writes past the
// cache were tried and given up: ext4 commits the size that a direct write reaches
// while a partial block written through the cache before it is not yet on the disk,
// so a power cut between syncs left a zero block inside the log; through the cache,
// ext4 and xfs extend a file on the disk only over data that is there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "logging/LogStream.h"

class TTextWriter {
 public:
  // Stream's position is Start (NoFilePosition where it has none, a pipe).
  // RecordBytes: the content's records, or 0 for CR LF lines.
  TTextWriter(TLogStream& Stream, std::uint64_t Start, std::size_t RecordBytes)
      : FStream(Stream), FStart(Start), FRecordBytes(RecordBytes), FPosition(Start), FLineEnd(Start) {}

  // Raises EWriteError.
  void Write(const void* Data, std::size_t Count);

  // The bytes written.
  std::uint64_t InFile() const { return FPosition - FStart; }
  // Once a write has failed with the stream's position at Position: where the file
  // ends cut back to its last whole line or record.
  std::uint64_t WholeEnd(std::uint64_t Position) const;

 private:
  TLogStream& FStream;
  const std::uint64_t FStart;
  const std::size_t FRecordBytes;
  std::uint64_t FPosition;  // where the next byte goes: all before is in the file
  // The write under way, for the cut-back after a failure.
  const std::byte* FOut = nullptr;
  std::size_t FOutBytes = 0;
  // Lines only: after the last CR LF in the file, and whether the file's last byte is a CR.
  std::uint64_t FLineEnd;
  bool FCarriageReturn = false;
};
