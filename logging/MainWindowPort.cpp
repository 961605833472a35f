#include "logging/MainWindowPort.h"

#include <atomic>
#include <new>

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

void RunReportingErrors(const std::function<void()>& Loop) {
  try {
    Loop();
  } catch (const Exception& E) {
    PostErrorToMainWindow(E);
  } catch (const std::bad_alloc&) {
    // Even building an error's message can run out of memory; the thread must
    // still end with a report rather than take the process down.
    PostErrorToMainWindow(EOutOfMemory());
  }
}
