// A top-level window's frame, as the window manager draws it, and where such a
// frame fits on a screen.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where a window with frame Frame goes so that it lies inside Free: as it is
// when it fits, else moved in and, when larger than Free, shrunk to it.
QRect FitInside(const QRect& Frame, const QRect& Free);

// The window's frame around its contents; before the window manager has framed
// it, a guess that leaves room for a title bar and borders.
QMargins FrameMarginsOf(const QWidget& Window);
QRect FrameOf(const QWidget& Window);
