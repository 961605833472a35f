// Reading a stretch of a log a chunk at a time, whole lines only: the start of a line
// cut by a chunk's end is carried over to the front of the next chunk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "format/LineLimits.h"

class TLineChunks {
 public:
  // [Begin, End) of the file, in reads of ChunkBytes; a search, which mostly needs a
  // few lines, starts with reads of FirstBytes, doubling.
  TLineChunks(std::uint64_t Begin, std::uint64_t End, std::size_t ChunkBytes, std::size_t FirstBytes = 0)
      : FOffset(Begin),
        FEnd(End),
        FChunkBytes(ChunkBytes),
        FWant(FirstBytes ? FirstBytes : ChunkBytes),
        FCarriedOffset(Begin) {}

  // Reads the next chunk with File.ReadAt(Offset, Buffer, Count), which returns the
  // bytes read; false at the end, when the file ends early, or once a line is too long.
  template <typename TFile>
  bool Next(const TFile& File) {
    if (LineTooLong() || AtEnd()) return false;
    if (FCarried) std::memmove(FBuffer.get(), FBuffer.get() + FWhole, FCarried);
    FWhole = 0;
    if (FSize < FWant + LineToleranceBytes) Grow(FWant + LineToleranceBytes);
    const auto Want = static_cast<std::size_t>(std::min<std::uint64_t>(FWant, FEnd - FOffset));
    FWant = std::min(2 * FWant, FChunkBytes);
    FRead = File.ReadAt(FOffset, FBuffer.get() + FCarried, Want);
    if (FRead == 0) return false;  // the file shrank: what was read stands
    FStart = FCarriedOffset;
    FOffset += FRead;
    const std::size_t Bytes = FCarried + FRead;
    FWhole = std::string_view(FBuffer.get(), Bytes).rfind('\n') + 1;  // 0 without a line end
    FCarried = Bytes - FWhole;
    FCarriedOffset = FStart + FWhole;
    return true;
  }

  // Whether every byte of the stretch has been read.
  bool AtEnd() const { return FOffset >= FEnd; }

  // The chunk's whole lines, which start at the file's Offset().
  const char* Begin() const { return FBuffer.get(); }
  char* Begin() { return FBuffer.get(); }  // to rewrite the lines in place
  const char* End() const { return FBuffer.get() + FWhole; }
  std::uint64_t Offset() const { return FStart; }
  // The bytes the chunk's read took from the file.
  std::size_t Read() const { return FRead; }

  // The start of a line still without its end, and where it starts in the file.
  std::size_t Carried() const { return FCarried; }
  std::uint64_t CarriedOffset() const { return FCarriedOffset; }
  bool LineTooLong() const { return FCarried > LineToleranceBytes; }
  // A line too long, or cut by the stretch's end (not where the file shrank under it).
  bool LineWithoutEnd() const { return LineTooLong() || (AtEnd() && FCarried > 0); }

 private:
  void Grow(std::size_t Size) {
    auto Buffer = std::make_unique_for_overwrite<char[]>(Size);
    if (FCarried) std::memcpy(Buffer.get(), FBuffer.get(), FCarried);
    FBuffer = std::move(Buffer);
    FSize = Size;
  }

  std::uint64_t FOffset;  // the next read's
  const std::uint64_t FEnd;
  const std::size_t FChunkBytes;
  std::size_t FWant;
  std::unique_ptr<char[]> FBuffer;
  std::size_t FSize = 0;
  std::uint64_t FStart = 0;  // the chunk's offset in the file
  std::size_t FRead = 0;
  std::size_t FWhole = 0;    // the chunk's whole lines' bytes
  std::size_t FCarried = 0;  // behind them
  std::uint64_t FCarriedOffset;
};
