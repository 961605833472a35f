// What the mouse and the keys do to cursors A and B in the lanes, free of
// widgets: a press near a cursor's line grabs it, a click places one, the keys
// place, step and remove them; the named markers are kept beside them. Which
// button and key does what is in the table of InputTable.h. Zoomed in to
// records, a cursor snaps to the nearest one.
#pragma once

#include <optional>
#include <vector>

#include "view/Cursors.h"
#include "view/InputTable.h"
#include "view/Markers.h"
#include "view/ViewRange.h"

// A mouse event over the lanes: its pixel column, its button and the keys held.
struct TMouseInput {
  int X;
  TMouseButton Button;
  unsigned Held;
};

class TCursorTool {
 public:
  // What the tool needs of the plot at the moment of an event.
  struct TView {
    const TViewRange& Range;
    int PlotLeft, PlotWidth;                 // the lanes' pixel columns
    const std::vector<TLogRecord>* Records;  // drawn as records; null when as columns
    int PointerX;                            // -1 when the pointer is not over the plot
  };

  // Press and Move return true when the event is the tool's (a cursor grabbed or
  // dragged, or a press that is no drag of the plot's), so that the plot neither
  // pans nor zooms with it; Move, Release and Perform return true when they
  // changed the cursors.
  bool Press(const TMouseInput& E, const TView& View);
  bool Move(const TMouseInput& E, const TView& View);
  bool Release(const TMouseInput& E, const TView& View);
  // PlaceA, PlaceB, StepBack, StepOn and RemoveCursors; false for any other.
  bool Perform(TCommand Command, const TView& View);

  const TCursors& Cursors() const { return FCursors; }
  // The active cursor, A when none is placed, to TimeUs.
  void PlaceActive(double TimeUs) { FCursors.Place(FCursors.Active(), TimeUs); }
  void Place(TCursorId Id, double TimeUs) { FCursors.Place(Id, TimeUs); }
  TMarkers& Markers() { return FMarkers; }
  const TMarkers& Markers() const { return FMarkers; }
  void Clear() {
    FCursors.Clear();
    FMarkers.Clear();
  }

 private:
  double TimeAt(const TView& View, int X) const;
  std::optional<TCursorId> Near(const TView& View, int X) const;

  TCursors FCursors;
  TMarkers FMarkers;
  std::optional<TCursorId> FDragging;
  std::optional<int> FPressX;  // a left or middle press that may turn out a click
};

// The pixel column of TimeUs, the plot's columns starting at PlotLeft.
int PixelColumn(const TViewRange& Range, int PlotLeft, double TimeUs);
