/*
 * Weighs the side panel's wanted width against the share left beside the lanes, once for opening
 * and once for widening.
 */
#include "view/SidePanelSplit.h"

#include <algorithm>

namespace {
constexpr double LanesShare = 0.6;
constexpr int SidePanelRoom = 560;  // a readout beside a reference's, as it opens

// A Width of 1000 with a Handle of 6 leaves 400 - 6 - 6 = 388.
int SidePanelShare(const TSplit& Split) {
  return static_cast<int>(Split.Width * (1 - LanesShare)) - Split.Handle - LanesAreaMargin;
}
}  // namespace

int OpeningSidePanel(const TSplit& Split, int Wanted) {
  // The outer max wins: in a narrow window the panel keeps SidePanelLeast even at the cost of the
  // lanes' share.
  return std::max(SidePanelLeast, std::min(std::max(Wanted, SidePanelRoom), SidePanelShare(Split)));
}

std::optional<int> WidenedSidePanel(const TSplit& Split, int Side, int Wanted) {
  const int Widened = std::min(Wanted, SidePanelShare(Split));
  return Widened > Side ? std::optional(Widened) : std::nullopt;
}
