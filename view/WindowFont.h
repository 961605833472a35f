// The window's font: the desktop's general font, sized by the rule the design font
// was sized with. Free of Qt so that the rule can be checked on its own.
#pragma once

#include <optional>
#include <string>

inline constexpr char DesignFontFamily[] = "Tahoma";
inline constexpr int DesignFontHeight = -11;  // pixels at 96 dpi

struct TWindowFont {
  std::string Family;
  int PointSize;
};

// round(Height * -0.75), ties to even: the point size of a font whose character
// height is -Height pixels at 96 dpi.
int PointSizeFromHeight(int Height);

// Height is the desktop font's height in pixels at 96 dpi (negative), when known;
// without it the design font's family and size stay. An empty family keeps the
// design family.
TWindowFont WindowFont(std::optional<int> Height, const std::string& Family);
