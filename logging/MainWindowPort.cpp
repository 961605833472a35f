#include "logging/MainWindowPort.h"

#include <atomic>

#include "logging/Exceptions.h"

namespace {
std::atomic<TMainWindowPort*> Port{nullptr};
}

void SetMainWindowPort(TMainWindowPort* P) { Port.store(P, std::memory_order_release); }

void PostToMainWindow(std::uint32_t Msg) {
  if (TMainWindowPort* P = Port.load(std::memory_order_acquire)) P->PostMessage(Msg);
}

void PostErrorToMainWindow(const Exception& E) {
  if (TMainWindowPort* P = Port.load(std::memory_order_acquire))
    P->PostError(E.ClassName(), E.Message());
}
