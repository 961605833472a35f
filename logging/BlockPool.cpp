#include "logging/BlockPool.h"

#include <algorithm>

#include "platform/PageMemory.h"

namespace {

// Blocks start on cache lines, so that the worker's loads never straddle two blocks'.
constexpr std::size_t Align = 64;

std::size_t RoundUp(std::size_t Bytes, std::size_t To) { return (Bytes + To - 1) / To * To; }

}  // namespace

TBlockPool::~TBlockPool() {
  for (const TSlab& S : FSlabs) FreePages(S.Base, S.Size);
  if (FSpare) FreePages(FSpare->Base, FSpare->Size);
}

std::byte* TBlockPool::Take(std::size_t Bytes) {
  const std::size_t Need = RoundUp(std::max<std::size_t>(Bytes, 1), Align);
  std::lock_guard Lock(FMutex);
  if (FSlabs.empty() || FSlabs.back().Size - FSlabs.back().Used < Need) StartSlab(Need);
  TSlab& S = FSlabs.back();
  std::byte* Block = S.Base + S.Used;
  S.Used += Need;
  ++S.Live;
  return Block;
}

void TBlockPool::Release(std::byte* Block) {
  std::lock_guard Lock(FMutex);
  const auto It = SlabOf(Block);
  if (--It->Live > 0) return;
  if (It + 1 == FSlabs.end())
    It->Used = 0;  // the slab blocks are cut from: start it again
  else
    Drop(static_cast<std::size_t>(It - FSlabs.begin()));
}

void TBlockPool::Share(std::byte* Block) {
  std::lock_guard Lock(FMutex);
  ++SlabOf(Block)->Live;
}

// Mostly the oldest slab: blocks come back in about the order they left.
std::vector<TBlockPool::TSlab>::iterator TBlockPool::SlabOf(const std::byte* Block) {
  return std::find_if(FSlabs.begin(), FSlabs.end(),
                      [Block](const TSlab& S) { return Block >= S.Base && Block < S.Base + S.Size; });
}

TBlock TakeBlock(const std::shared_ptr<TBlockPool>& Pool, std::size_t Bytes) {
  return {{Pool->Take(Bytes), TBlockRelease{Pool}}, Bytes};
}

TBlock ShareBlock(const TBlock& Block) {
  const std::shared_ptr<TBlockPool>& Pool = Block.Data.get_deleter().Pool;
  Pool->Share(Block.Data.get());
  return {{Block.Data.get(), TBlockRelease{Pool}}, Block.Bytes};
}

std::size_t TBlockPool::HeldBytes() const {
  std::lock_guard Lock(FMutex);
  std::size_t Held = FSpare ? FSpare->Size : 0;
  for (const TSlab& S : FSlabs) Held += S.Size;
  return Held;
}

// Called with the lock held.
void TBlockPool::StartSlab(std::size_t Bytes) {
  FSlabs.emplace_back();  // first, so that a failure leaves nothing unowned
  if (FSpare && FSpare->Size >= Bytes) {
    FSlabs.back() = *FSpare;
    FSpare.reset();
  } else {
    try {
      // A block larger than a slab fills one of its own.
      const std::size_t Size = std::max(SlabBytes, Bytes);
      FSlabs.back() = {AllocatePages(Size), Size, 0, 0};
    } catch (...) {
      FSlabs.pop_back();
      throw;
    }
  }
  // The slab before may have no block left: nothing will release it any more.
  if (FSlabs.size() >= 2 && FSlabs[FSlabs.size() - 2].Live == 0) Drop(FSlabs.size() - 2);
}

// Called with the lock held: the slab has no block left and is not the last.
void TBlockPool::Drop(std::size_t Index) {
  TSlab S = FSlabs[Index];
  FSlabs.erase(FSlabs.begin() + static_cast<std::ptrdiff_t>(Index));
  if (!FSpare && S.Size == SlabBytes) {
    FSpare = TSlab{S.Base, S.Size, 0, 0};
  } else {
    FreePages(S.Base, S.Size);
  }
}
