// What the mouse and the keys do to cursors A and B in the lanes, and how they
// and the named markers are drawn across every lane.
//   click: A; Ctrl+click or middle click: B; drag a cursor's line to move it;
//   A or B: that cursor at the pointer (or the middle); Shift+Left/Right: the
//   active cursor one record (one column when the lanes show columns); Escape:
//   both removed. Zoomed in to records, a cursor snaps to the nearest one.
#pragma once

#include <QRect>
#include <optional>
#include <vector>

#include "app/Cursors.h"
#include "app/Markers.h"
#include "app/ViewRange.h"

class QKeyEvent;
class QMouseEvent;
class QPainter;

class TCursorTool {
 public:
  // What the tool needs of the plot at the moment of an event.
  struct TView {
    const TViewRange& Range;
    QRect Plot;                                 // the lanes' pixel columns
    const std::vector<TLogRecord>* Records;     // drawn as records; null when as columns
    int PointerX;                               // -1 when the pointer is not over the plot
  };

  // Press and Move return true when the event is the tool's (a cursor grabbed or
  // dragged), so that the plot neither pans nor zooms with it; Move, Release and
  // Key return true when they changed the cursors.
  bool Press(const QMouseEvent& E, const TView& View);
  bool Move(const QMouseEvent& E, const TView& View);
  bool Release(const QMouseEvent& E, const TView& View);
  bool Key(const QKeyEvent& E, const TView& View);
  void Draw(QPainter& Painter, const TView& View) const;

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

  void DrawMarkers(QPainter& Painter, const TView& View) const;

  TCursors FCursors;
  TMarkers FMarkers;
  std::optional<TCursorId> FDragging;
  std::optional<int> FPressX;  // a left or middle press that may turn out a click
};
