/*
 * Keeps the visible stretch of the time axis inside its extent while the user zooms and pans.
 * Every change of the stretch ends in Show, which clamps it and decides whether the view still
 * counts as fitted.
 */
#include "view/ViewRange.h"

#include <algorithm>
#include <cmath>

void TViewRange::SetExtent(double Begin, double End) {
  FExtentBegin = Begin;
  // At least MinSpan wide, or the clamps to [MinSpan, Extent] would have their bounds crossed.
  FExtentEnd = std::max(End, Begin + MinSpan);
  if (FFitted)
    Fit();
  else
    Show(FBegin, FSpan);
}

// At least 1, as MicrosPerColumn divides by it.
void TViewRange::SetColumns(int Columns) { FColumns = std::max(Columns, 1); }

void TViewRange::Fit() {
  Show(FExtentBegin, FExtentEnd - FExtentBegin);
  FFitted = true;
}

void TViewRange::ZoomAt(double Factor, double Column) {
  const double Anchor = TimeAt(Column);
  const double Span = std::clamp(FSpan * Factor, MinSpan, FExtentEnd - FExtentBegin);
  Show(Anchor - Column * Span / FColumns, Span);
}

void TViewRange::ZoomToColumns(double From, double To) {
  const double Low = TimeAt(std::min(From, To));
  const double High = TimeAt(std::max(From, To));
  const double Span = std::max(High - Low, MinSpan);
  Show((Low + High - Span) / 2, Span);
}

void TViewRange::PanColumns(double Columns) { Show(FBegin + Columns * MicrosPerColumn(), FSpan); }

// Keeps the visible stretch inside the extent, as wide as it may be.
void TViewRange::Show(double Begin, double Span) {
  const double Extent = FExtentEnd - FExtentBegin;
  FSpan = std::clamp(Span, MinSpan, Extent);
  FBegin = std::clamp(Begin, FExtentBegin, FExtentEnd - FSpan);
  // Zooming out to the full extent thus resumes following a live burst.
  FFitted = FSpan == Extent;
}

TTimeRange RecordsMet(const TViewRange& Range) {
  constexpr double LastTime = LastMicrosecond;
  // Rounded outward: 10.5 to 20.2 gives 10 to 20, both included.
  return {static_cast<std::uint32_t>(std::clamp(std::floor(Range.Begin()), 0.0, LastTime)),
          static_cast<std::uint32_t>(std::clamp(std::ceil(Range.End()) - 1, 0.0, LastTime))};
}
