// A push button whose accelerator clicks it where the focus is, as "&Arm" must:
// moving the focus would first run the exit handler of the edit being left.
#pragma once

#include <QPushButton>

class TAccelButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  bool event(QEvent* E) override;
};
