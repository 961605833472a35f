/*
 * Keeps the two cursor times and searches time-sorted records by bisection for the time a cursor
 * should land on.
 */
#include "view/Cursors.h"

#include <algorithm>
#include <cmath>

namespace {
bool Earlier(const TLogRecord& R, double TimeUs) { return R.TimeUs < TimeUs; }
}  // namespace

void TCursors::Place(TCursorId Id, double TimeUs) {
  FTimes[Index(Id)] = TimeUs;
  FActive = Id;
}

// The times are put in order whichever cursor is earlier: A at 50 and B at 20 give 20 to 50.
std::optional<std::pair<double, double>> TCursors::Between() const {
  if (!FTimes[0] || !FTimes[1]) return std::nullopt;
  return std::minmax(*FTimes[0], *FTimes[1]);
}

double SnapToRecord(const std::vector<TLogRecord>& Records, double TimeUs) {
  const auto After = std::lower_bound(Records.begin(), Records.end(), TimeUs, Earlier);
  // Either there are no records or TimeUs is not after the first one; past this line After - 1 is
  // valid.
  if (After == Records.begin()) return Records.empty() ? TimeUs : After->TimeUs;
  const double Before = (After - 1)->TimeUs;
  if (After == Records.end()) return Before;
  // A tie goes to the earlier record: between 10 and 20, a time of 15 gives 10.
  return TimeUs - Before <= After->TimeUs - TimeUs ? Before : After->TimeUs;
}

// Records at TimeUs itself are passed over both ways, so a cursor sitting on a record leaves it.
// With times 10, 20, 20, 30 and a cursor at 20, one step goes to 30 or to 10.
double StepToRecord(const std::vector<TLogRecord>& Records, double TimeUs, int Direction) {
  if (Direction > 0) {
    const auto After = std::upper_bound(Records.begin(), Records.end(), TimeUs,
                                        [](double T, const TLogRecord& R) { return T < R.TimeUs; });
    return After == Records.end() ? TimeUs : After->TimeUs;
  }
  const auto Before = std::lower_bound(Records.begin(), Records.end(), TimeUs, Earlier);
  return Before == Records.begin() ? TimeUs : (Before - 1)->TimeUs;
}
