/*
 * Paints the markers first and the two cursors after them, so that a cursor lies on top where they
 * meet. Times become pixel columns through PixelColumn, and whatever falls outside Plot's columns
 * is left out.
 */
#include "app/CursorPainter.h"

#include <QPainter>

namespace {
const QColor CursorColours[2] = {QColor(0xc6, 0x28, 0x28), QColor(0x15, 0x65, 0xc0)};
const QColor MarkerColour(0x2e, 0x7d, 0x32);
constexpr const char* CursorNames[2] = {"A", "B"};

void DrawMarkers(QPainter& Painter, const TMarkers& Markers, const TViewRange& Range, const QRect& Plot) {
  Painter.setPen(QPen(MarkerColour, 1, Qt::DashDotLine));
  for (const TMarker& M : Markers.All()) {
    const int PixelX = PixelColumn(Range, Plot.left(), M.TimeUs);
    // Plot.right() is itself a column of the plot, so a marker exactly on it is still drawn.
    if (PixelX < Plot.left() || PixelX > Plot.right()) continue;
    Painter.drawLine(PixelX, Plot.top(), PixelX, Plot.bottom());
    Painter.drawText(PixelX + 3, Plot.bottom() - 3, QString::fromStdString(M.Name));
  }
}
}  // namespace

void DrawCursors(QPainter& Painter, const TCursorTool& Tool, const TViewRange& Range, const QRect& Plot) {
  DrawMarkers(Painter, Tool.Markers(), Range, Plot);
  const TCursors& Cursors = Tool.Cursors();
  for (const TCursorId Id : {TCursorId::A, TCursorId::B}) {
    const auto Time = Cursors.At(Id);
    if (!Time) continue;
    const int I = Id == TCursorId::A ? 0 : 1;
    const int PixelX = PixelColumn(Range, Plot.left(), *Time);
    if (PixelX < Plot.left() || PixelX > Plot.right()) continue;
    // The pen is set anew for each cursor, because the tag's letter below leaves it white.
    Painter.setPen(QPen(CursorColours[I], 1, Cursors.Active() == Id ? Qt::SolidLine : Qt::DashLine));
    Painter.drawLine(PixelX, Plot.top(), PixelX, Plot.bottom());
    const QRect Tag(PixelX + 2, Plot.top() + 1, 14, 14);
    Painter.fillRect(Tag, CursorColours[I]);
    Painter.setPen(Qt::white);
    Painter.drawText(Tag, Qt::AlignCenter, CursorNames[I]);
  }
}
