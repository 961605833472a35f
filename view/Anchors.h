// How a control anchored to its parent's edges follows the parent's width.
#pragma once

enum class THorizontalAnchors { Left, Right, LeftRight };

struct THorizontalSpan {
  int Left;
  int Width;
};

// Right keeps the distance to the right edge; LeftRight also keeps the left edge
// and so stretches; Left keeps the design span.
THorizontalSpan AnchoredSpan(THorizontalSpan Design, THorizontalAnchors Anchors, int DesignParentWidth,
                             int ParentWidth);
