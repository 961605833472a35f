// How the burst view divides its width: the lanes keep 60 % less the handle and
// their margin; the side panel gets room for its content within the rest.
#include <gtest/gtest.h>

#include "view/SidePanelSplit.h"

namespace {
TEST(SidePanelSplit, AsTheViewOpensThePanelGetsRoomWithinItsShare) {
  const struct {
    TSplit Split;
    int Wanted, Side;
  } Cases[] = {
      {{2000, 6}, 300, 560},                        // room for a readout beside a reference's
      {{2000, 6}, 700, 700},                        // what its content wants
      {{2000, 6}, 900, 788},                        // as far as the lanes keep their share: 800 - 6 - 6
      {{1200, 6}, 300, 468}, {{300, 6}, 300, 160},  // never below its least; it scrolls
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Side, OpeningSidePanel(C.Split, C.Wanted)) << C.Split.Width;
}

TEST(SidePanelSplit, AWiderContentWidensThePanelButNeverNarrowsIt) {
  EXPECT_EQ(650, WidenedSidePanel({2000, 6}, 560, 650));
  EXPECT_EQ(788, WidenedSidePanel({2000, 6}, 560, 1000));
  EXPECT_EQ(std::nullopt, WidenedSidePanel({2000, 6}, 560, 500));
  EXPECT_EQ(std::nullopt, WidenedSidePanel({2000, 6}, 788, 1000)) << "at its share already";
}
}  // namespace
