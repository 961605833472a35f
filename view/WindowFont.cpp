#include "view/WindowFont.h"

#include <cmath>

int PointSizeFromHeight(int Height) {
  // nearbyint rounds in the default mode: to nearest, ties to even.
  return static_cast<int>(std::nearbyint(Height * -0.75));
}

TWindowFont WindowFont(std::optional<int> Height, const std::string& Family) {
  if (!Height) return {DesignFontFamily, PointSizeFromHeight(DesignFontHeight)};
  return {Family.empty() ? std::string(DesignFontFamily) : Family, PointSizeFromHeight(*Height)};
}
