/*
 * Add's two unlikely paths: both discard lines and reset FFirst to match.
 */
#include "envelope/VelocityWindow.h"

#include <iterator>

void TVelocityWindow::DropPassed() {
  FLines.erase(FLines.begin(), FLines.begin() + static_cast<std::ptrdiff_t>(FFirst));
  FFirst = 0;
}

void TVelocityWindow::StepBack() {
  FLines.clear();
  FFirst = 0;
}
