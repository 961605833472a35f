// How the burst view divides its width between the lanes and the side panel, in
// pixels and free of widgets: the lanes keep at least 60 % of it; the side panel
// the rest, up to room for what it holds, and it scrolls where that is too little.
#pragma once

#include <optional>

inline constexpr int SidePanelLeast = 160;
inline constexpr int LanesAreaMargin = 6;  // left of and above the lanes

struct TSplit {
  int Width;   // of the lanes, the side panel and the handle between them
  int Handle;  // the handle's
};

// As the view opens: room for what the side panel comes to hold (Wanted, and at
// least a readout beside a reference's), as far as the lanes keep their share; set
// once, so that the lanes keep their place when the summary and the readout come.
int OpeningSidePanel(const TSplit& Split, int Wanted);
// A side panel of Side whose content came to want Wanted (a reference opened): as
// wide as that, as far as the lanes keep their share; none when it stays.
std::optional<int> WidenedSidePanel(const TSplit& Split, int Side, int Wanted);
