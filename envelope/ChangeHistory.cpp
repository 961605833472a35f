#include "envelope/ChangeHistory.h"

#include <algorithm>

void TChangeHistory::Add(std::uint64_t Envelope, std::uint64_t From, std::uint64_t To, std::size_t First) {
  // Another envelope's versions say nothing of this one's.
  if (Envelope != FEnvelope) FCount = 0;
  FEnvelope = Envelope;
  FVersion = To;
  FSteps[FCount++ % Kept] = {From, First};
}

std::optional<std::size_t> TChangeHistory::Since(const TChangeMark& Mark) const {
  if (Mark.Envelope == 0 || Mark.Envelope != FEnvelope) return std::nullopt;
  if (Mark.Version == FVersion) return NoBucket;
  std::size_t First = NoBucket;
  // Each step took the versions on from where the one before left them.
  for (std::size_t Back = 1; Back <= std::min(FCount, Kept); ++Back) {
    const TStep& S = FSteps[(FCount - Back) % Kept];
    First = std::min(First, S.First);
    if (S.From == Mark.Version) return First;
  }
  return std::nullopt;
}
