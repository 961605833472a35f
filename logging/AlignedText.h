// A worker's text on its way to a log, formatted straight into memory aligned for
// writes past the system's cache, Lead bytes in: Lead is where the text will start
// within a block of the file. The text then lies in memory as it will in the file,
// and the writer writes its whole blocks from where they lie rather than copying it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "logging/TextPool.h"
#include "platform/FileHandle.h"

class TAlignedText {
 public:
  static constexpr std::size_t Alignment = DirectWriteAlignment;

  TAlignedText() = default;
  // Room for Capacity bytes after Lead, left unfilled, from the pool of texts (which
  // says why). Raises std::bad_alloc.
  //
  // The room is aligned within a plain allocation rather than asked of the heap
  // aligned: the heap serves an aligned request from a larger free block and keeps
  // only what it asked for, so the block freed is too small for the next request of
  // the same size, and while a slow disk keeps texts waiting the heap grew without
  // bound (560 MB for a 20 s burst at 20 MB/s).
  TAlignedText(std::size_t Lead, std::size_t Capacity)
      : FBuffer(BlockTextPool().Take(Alignment + Lead + Capacity), TTextRelease{Alignment + Lead + Capacity}),
        FData(reinterpret_cast<char*>(AlignUp(FBuffer.get())) + Lead),
        FLead(Lead) {}

  char* data() const { return FData; }
  std::size_t size() const { return FSize; }
  // Size: the bytes written at data(), within the room.
  void SetSize(std::size_t Size) { FSize = Size; }

  std::size_t Lead() const { return FLead; }

 private:
  static std::byte* AlignUp(std::byte* P) {
    const auto Address = reinterpret_cast<std::uintptr_t>(P);
    return P + (Alignment - Address % Alignment) % Alignment;
  }

  std::unique_ptr<std::byte[], TTextRelease> FBuffer;
  char* FData = nullptr;
  std::size_t FLead = 0;
  std::size_t FSize = 0;
};
