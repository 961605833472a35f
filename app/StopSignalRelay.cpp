#include "app/StopSignalRelay.h"

#include <QMetaObject>
#include <QWidget>
#include <mutex>

namespace {
// The lock keeps the window from going while a close is being queued to it.
std::mutex Mutex;
QWidget* Window = nullptr;
bool Pending = false;

void QueueClose(QWidget* W) {
  QMetaObject::invokeMethod(
      W, [W] { W->close(); }, Qt::QueuedConnection);
}
}  // namespace

void SetStopSignalWindow(QWidget* W) {
  std::lock_guard Lock(Mutex);
  Window = W;
  if (Window && Pending) {
    Pending = false;
    QueueClose(Window);
  }
}

void RelayStopSignal() {
  std::lock_guard Lock(Mutex);
  if (Window) {
    QueueClose(Window);
  } else {
    Pending = true;
  }
}
