// The visible stretch of a burst's time axis and its mapping to pixel columns,
// free of widgets. Times are microseconds from the trigger; a record at time T
// covers [T, T + 1), so a burst whose last record is at L spans [First, L + 1).
#pragma once

#include <cstdint>

#include "logread/TimeRange.h"

class TViewRange {
 public:
  // Zooming stops where a few records fill the whole width.
  static constexpr double MinSpan = 8;

  // The stretch there is to see. While the view is fitted it follows the
  // extent, so a live burst fills in without the user touching anything.
  void SetExtent(double Begin, double End);
  void SetColumns(int Columns);

  void Fit();
  // Factor < 1 zooms in; the time under Column stays where it is.
  void ZoomAt(double Factor, double Column);
  // A range dragged across the columns becomes the whole width.
  void ZoomToColumns(double From, double To);
  void PanColumns(double Columns);
  // [Begin, End) as far as it lies inside the extent: a range shown before.
  void ShowRange(double Begin, double End) { Show(Begin, End - Begin); }

  double Begin() const { return FBegin; }
  double End() const { return FBegin + FSpan; }
  double Span() const { return FSpan; }
  int Columns() const { return FColumns; }
  bool Fitted() const { return FFitted; }
  double MicrosPerColumn() const { return FSpan / FColumns; }
  // Column may be fractional: the time at a pixel's left edge, or within it.
  double TimeAt(double Column) const { return FBegin + Column * MicrosPerColumn(); }
  double ColumnAt(double Time) const { return (Time - FBegin) / MicrosPerColumn(); }

 private:
  void Show(double Begin, double Span);

  double FExtentBegin = 0;
  double FExtentEnd = MinSpan;
  double FBegin = 0;
  double FSpan = MinSpan;
  int FColumns = 1;
  bool FFitted = true;
};

// The records whose microsecond [T, T + 1) meets Range: what an export of the
// visible range writes, and what a measurement covers without both cursors.
TTimeRange RecordsMet(const TViewRange& Range);
