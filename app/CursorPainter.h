// Draws cursors A and B and the named markers across every lane of the burst
// view: the active cursor solid, the other dashed, each with its letter.
#pragma once

#include <QRect>

#include "view/CursorTool.h"

class QPainter;

// Plot: the lanes' pixel columns, all lanes high.
void DrawCursors(QPainter& Painter, const TCursorTool& Tool, const TViewRange& Range, const QRect& Plot);
