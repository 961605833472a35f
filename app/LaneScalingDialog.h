// The lanes' units as the user sets them (View → Lane units…): a linear scale and
// a unit for each A/D lane, the count's counts per revolution and its velocity's
// window, kept in the settings like the view's other choices.
#pragma once

#include <QDialog>
#include <array>

#include "view/LaneScaling.h"

class QDoubleSpinBox;
class QSpinBox;
class QLineEdit;

class TLaneScalingDialog : public QDialog {
  Q_OBJECT

 public:
  TLaneScalingDialog(const TLaneScaling& Scaling, QWidget* Parent = nullptr);
  TLaneScaling Scaling() const;

  // Public so that tests can read and drive them.
  std::array<QDoubleSpinBox*, 2> Gain;
  std::array<QDoubleSpinBox*, 2> Offset;
  std::array<QLineEdit*, 2> Unit;
  QDoubleSpinBox* CountsPerRev;
  QSpinBox* VelocityWindow;  // µs
};

// What the settings hold; the plain volts and no revolutions when nothing (or
// nothing sound) is there.
TLaneScaling LoadLaneScaling();
void SaveLaneScaling(const TLaneScaling& Scaling);
