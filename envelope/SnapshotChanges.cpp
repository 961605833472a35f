#include "envelope/SnapshotChanges.h"

#include <algorithm>

void TSnapshotChanges::Add(std::uint64_t Envelope, std::uint64_t From, std::uint64_t To, std::size_t First) {
  // Another envelope's versions say nothing of this one's.
  if (Envelope != FEnvelope) FCount = 0;
  FEnvelope = Envelope;
  FVersion = To;
  FRefreshes[FCount++ % Kept] = {From, First};
}

std::optional<std::size_t> TSnapshotChanges::Since(std::uint64_t Envelope, std::uint64_t Version) const {
  if (Envelope == 0 || Envelope != FEnvelope || FCount == 0) return std::nullopt;
  if (Version == FVersion) return NoBucket;
  std::size_t First = NoBucket;
  // Each refresh took the snapshot on from the version the one before left it at.
  for (std::size_t Back = 1; Back <= std::min(FCount, Kept); ++Back) {
    const TRefresh& R = FRefreshes[(FCount - Back) % Kept];
    First = std::min(First, R.First);
    if (R.From == Version) return First;
  }
  return std::nullopt;
}
