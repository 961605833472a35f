// A worker's text on its way to a log, formatted straight into memory aligned for
// writes past the system's cache, Lead bytes in: Lead is where the text will start
// within a block of the file. The text then lies in memory as it will in the file,
// and the writer writes its whole blocks from where they lie rather than copying it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/FileHandle.h"

class TAlignedText {
 public:
  static constexpr std::align_val_t Alignment{DirectWriteAlignment};

  TAlignedText() = default;
  // Room for Capacity bytes after Lead, left unfilled. Raises std::bad_alloc.
  TAlignedText(std::size_t Lead, std::size_t Capacity)
      : FBuffer(static_cast<std::byte*>(::operator new(Lead + Capacity, Alignment))), FLead(Lead) {}

  char* data() const { return reinterpret_cast<char*>(FBuffer.get() + FLead); }
  std::size_t size() const { return FSize; }
  // Size: the bytes written at data(), within the room.
  void SetSize(std::size_t Size) { FSize = Size; }

  std::size_t Lead() const { return FLead; }

 private:
  struct TFree {
    void operator()(std::byte* P) const { ::operator delete(P, Alignment); }
  };
  std::unique_ptr<std::byte, TFree> FBuffer;
  std::size_t FLead = 0;
  std::size_t FSize = 0;
};
