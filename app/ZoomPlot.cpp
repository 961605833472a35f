#include "app/ZoomPlot.h"

#include <QWheelEvent>

TZoomPlot::TZoomPlot(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void TZoomPlot::wheelEvent(QWheelEvent* E) {
  Wheel(E->angleDelta().y() / 120.0, E->position(), E->modifiers());
  E->accept();
}
