// A batch's CSV lines on their way to a log, formatted straight into room for the
// longest lines. Lines average about half of that, and the writer's backlog counts
// the bytes formatted: SetSize gives the rest of the room back, so that what waits
// for a slow disk takes the memory the backlog says.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

class TBatchText {
 public:
  TBatchText() = default;
  // Room for Capacity bytes, left unfilled. Raises std::bad_alloc.
  explicit TBatchText(std::size_t Capacity) : FBuffer(static_cast<char*>(std::malloc(Capacity ? Capacity : 1))) {
    if (!FBuffer) throw std::bad_alloc();
  }

  char* data() const { return FBuffer.get(); }
  std::size_t size() const { return FSize; }
  // Size: the bytes written at data(), within the room; the room past them is freed
  // (shrinking a block in place, which moves nothing).
  void SetSize(std::size_t Size) {
    if (void* Fitted = std::realloc(FBuffer.get(), Size ? Size : 1)) {
      FBuffer.release();
      FBuffer.reset(static_cast<char*>(Fitted));
    }
    FSize = Size;
  }

 private:
  struct TFree {
    void operator()(char* P) const { std::free(P); }
  };
  std::unique_ptr<char, TFree> FBuffer;
  std::size_t FSize = 0;
};
