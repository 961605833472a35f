#include "app/WindowFrame.h"

#include <QWidget>

#include <algorithm>

namespace {
const QMargins GuessedFrame(8, 32, 8, 8);
}  // namespace

QRect FitInside(const QRect& Frame, const QRect& Free) {
  const QSize Size = Frame.size().boundedTo(Free.size());
  const int Left = std::clamp(Frame.left(), Free.left(), Free.right() + 1 - Size.width());
  const int Top = std::clamp(Frame.top(), Free.top(), Free.bottom() + 1 - Size.height());
  return QRect(QPoint(Left, Top), Size);
}

QMargins FrameMarginsOf(const QWidget& Window) {
  const QRect Frame = Window.frameGeometry(), Inner = Window.geometry();
  if (Frame == Inner) return GuessedFrame;
  return QMargins(Inner.left() - Frame.left(), Inner.top() - Frame.top(), Frame.right() - Inner.right(),
                  Frame.bottom() - Inner.bottom());
}

QRect FrameOf(const QWidget& Window) {
  const QMargins Margins = FrameMarginsOf(Window);
  return QRect(Window.pos(), Window.size().grownBy(Margins));
}
