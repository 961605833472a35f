// Where the parse worker's texts live on their way to the log writer. Each holds a
// device buffer's lines (14 MB of room, some 8 MB filled); the worker takes it and the
// writer gives it back. Given back to the heap, the room of a freed text took the small
// allocations of every thread, the next text no longer fitted in what was left, and
// the heap grew past what was in use (340 MB held for 140 MB in use while a device
// ran ahead of the worker). A text given back here is kept for the next one instead,
// up to SpareBytes, so a burst cycles through the same few and the heap never sees
// them freed.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TTextPool {
 public:
  // The rooms of a writer's full backlog and of the texts on either side of it.
  static constexpr std::size_t SpareBytes = std::size_t{160} << 20;

  TTextPool() = default;
  ~TTextPool() { DropSpares(); }
  TTextPool(const TTextPool&) = delete;
  TTextPool& operator=(const TTextPool&) = delete;

  // Any thread: room for at least Bytes, left unfilled. Raises std::bad_alloc.
  std::byte* Take(std::size_t Bytes);
  // Text as Take returned it, with the Bytes asked for.
  void Release(std::byte* Text, std::size_t Bytes);
  // Gives the spare texts back to the heap, once a burst is over.
  void DropSpares();

  // What the pool's texts hold, in use or spare.
  std::size_t HeldBytes() const;
  std::size_t SpareCount() const;

 private:
  struct TSpare {
    std::unique_ptr<std::byte[]> Text;
    std::size_t Room = 0;
  };

  mutable std::mutex FMutex;
  std::vector<TSpare> FSpares;  // the last given back last
  std::size_t FSpareBytes = 0, FHeldBytes = 0;
};

// The pool of the process's texts.
TTextPool& BlockTextPool();

// Gives a text back to the pool of the process.
struct TTextRelease {
  std::size_t Bytes = 0;
  void operator()(std::byte* Text) const { BlockTextPool().Release(Text, Bytes); }
};
