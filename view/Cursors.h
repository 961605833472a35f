// Cursors A and B on the burst view's time axis, free of widgets. Times are
// microseconds from the trigger, like the view's; placed on records, a cursor sits
// on a record's time.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "format/LogRecord.h"

enum class TCursorId { A, B };

class TCursors {
 public:
  std::optional<double> At(TCursorId Id) const { return FTimes[Index(Id)]; }
  // Placing one makes it the active one, which the keys move.
  void Place(TCursorId Id, double TimeUs);
  void Clear() { *this = TCursors(); }
  TCursorId Active() const { return FActive; }
  bool Any() const { return FTimes[0] || FTimes[1]; }
  // From the earlier cursor to the later one; none unless both are placed.
  std::optional<std::pair<double, double>> Between() const;
  bool operator==(const TCursors&) const = default;

 private:
  static int Index(TCursorId Id) { return Id == TCursorId::A ? 0 : 1; }

  std::optional<double> FTimes[2];
  TCursorId FActive = TCursorId::A;
};

// The time of the record nearest TimeUs (Records sorted by time); TimeUs itself
// when there is none.
double SnapToRecord(const std::vector<TLogRecord>& Records, double TimeUs);

// The time of the first record after TimeUs (Direction 1) or the last before it
// (-1); TimeUs when there is none that way.
double StepToRecord(const std::vector<TLogRecord>& Records, double TimeUs, int Direction);
