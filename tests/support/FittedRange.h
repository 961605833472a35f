// A view of a burst fitted into its columns, as the tests of what a view shows start.
#pragma once

#include "view/ViewRange.h"

inline TViewRange FittedRange(int Columns, double EndUs) {
  TViewRange R;
  R.SetColumns(Columns);
  R.SetExtent(0, EndUs);
  return R;
}
