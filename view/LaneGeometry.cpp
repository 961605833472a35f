/*
 * Maps a lane's values to pixel rows: Scale.Min lands one margin above the lowest row, Scale.Max
 * the same margin below the highest.
 */
#include "view/LaneGeometry.h"

namespace {
constexpr int Inset = 2;
constexpr int LogicInsetDivisor = 5;

int MarginOf(int Height, std::size_t Lane) {
  return LaneKindAt(Lane) == TLaneKind::Logic ? Height / LogicInsetDivisor : Inset;
}
}  // namespace

TLaneRows::TLaneRows(int Bottom, int Height, std::size_t Lane, const TLaneScale& Scale)
    : FBottom(Bottom - MarginOf(Height, Lane)),
      FMin(Scale.Min),
      FPixelsPerUnit((Height - 1 - 2 * MarginOf(Height, Lane)) / (Scale.Max - Scale.Min)) {}
