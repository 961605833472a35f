// A plot widget that the wheel zooms and whose pointer reads what lies under it:
// the lanes of the burst view and the spectrum. It takes the focus for its keys
// and follows the pointer without a button held.
#pragma once

#include <QPointF>
#include <QWidget>

class TZoomPlot : public QWidget {
  Q_OBJECT

 public:
  explicit TZoomPlot(QWidget* Parent = nullptr);

  // One notch of the wheel zooms in to this part of the span.
  static constexpr double WheelStep = 0.8;

 signals:
  // The values under the pointer; empty when it left what they are read from.
  void HoverChanged(const QString& Text);

 protected:
  // Notches turned away from the user (negative towards), 0 for a sideways turn, at
  // At with Modifiers held.
  virtual void Wheel(double Notches, QPointF At, Qt::KeyboardModifiers Modifiers) = 0;

 private:
  void wheelEvent(QWheelEvent* E) final;
};
