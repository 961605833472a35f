#include "logging/TextPool.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

namespace {

// Rooms come in steps, so that texts of nearly the same size share their spares.
constexpr std::size_t RoomStep = std::size_t{1} << 20;

std::size_t RoomFor(std::size_t Bytes) {
  return (std::max<std::size_t>(Bytes, 1) + RoomStep - 1) / RoomStep * RoomStep;
}

}  // namespace

std::byte* TTextPool::Take(std::size_t Bytes) {
  const std::size_t Room = RoomFor(Bytes);
  {
    std::lock_guard Lock(FMutex);
    // The latest given back first: its pages are the likeliest still in the caches.
    const auto It = std::find_if(FSpares.rbegin(), FSpares.rend(), [Room](const TSpare& S) { return S.Room == Room; });
    if (It != FSpares.rend()) {
      std::byte* Text = It->Text.release();
      FSpareBytes -= Room;
      FSpares.erase(std::next(It).base());
      return Text;
    }
  }
  auto Text = std::make_unique_for_overwrite<std::byte[]>(Room);
  std::lock_guard Lock(FMutex);
  FHeldBytes += Room;
  return Text.release();
}

void TTextPool::Release(std::byte* Text, std::size_t Bytes) {
  const std::size_t Room = RoomFor(Bytes);
  std::unique_ptr<std::byte[]> Owned(Text);
  std::lock_guard Lock(FMutex);
  if (FSpareBytes + Room > SpareBytes) {
    FHeldBytes -= Room;
    return;  // freed as the lock goes
  }
  FSpares.push_back({std::move(Owned), Room});
  FSpareBytes += Room;
}

void TTextPool::DropSpares() {
  std::vector<TSpare> Dropped;
  std::lock_guard Lock(FMutex);
  Dropped.swap(FSpares);
  FHeldBytes -= FSpareBytes;
  FSpareBytes = 0;
}

std::size_t TTextPool::HeldBytes() const {
  std::lock_guard Lock(FMutex);
  return FHeldBytes;
}

std::size_t TTextPool::SpareCount() const {
  std::lock_guard Lock(FMutex);
  return static_cast<std::size_t>(std::ranges::distance(FSpares));
}

TTextPool& BlockTextPool() {
  // Never destroyed: a writer may still give a text back while the program ends.
  static TTextPool* const Pool = new TTextPool;
  return *Pool;
}
