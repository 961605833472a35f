/*
 * Shifts or stretches a control's design span by the difference between the parent's present width
 * and its design width.
 */
#include "view/Anchors.h"

#include <algorithm>

THorizontalSpan AnchoredSpan(THorizontalSpan Design, THorizontalAnchors Anchors, int DesignParentWidth,
                             int ParentWidth) {
  // Negative when the parent is narrower than designed.
  const int Growth = ParentWidth - DesignParentWidth;
  switch (Anchors) {
    case THorizontalAnchors::Left:
      return Design;
    case THorizontalAnchors::Right:
      return {Design.Left + Growth, Design.Width};
    // A width of 100 designed for a parent of 300 would come to -50 at a parent width of 150, so
    // it stops at 0.
    case THorizontalAnchors::LeftRight:
      return {Design.Left, std::max(0, Design.Width + Growth)};
  }
  return Design;
}
