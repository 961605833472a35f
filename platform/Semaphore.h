// The workers' counting semaphores: initial count 0, at most 0xFFFFFF counts pending.
// libstdc++ 12 can lose a wakeup of std::counting_semaphore where the system has no
// futex (Windows), so each system supplies its own.
#pragma once

#include <chrono>
#include <memory>

#include "platform/NoCopy.h"

class TSemaphore : TNoCopy {
 public:
  TSemaphore();
  ~TSemaphore();

  // Waits without a time limit until a count is there, and takes it.
  void Acquire();
  // The same, giving up after Timeout: whether a count was taken.
  bool AcquireFor(std::chrono::milliseconds Timeout);
  void Release();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};
