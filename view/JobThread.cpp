/*
 * Hands jobs to the thread through a single slot, guarded by one mutex together with the ending
 * flag.
 */
#include "view/JobThread.h"

#include <utility>

// The thread starts using the other members at once, so FThread must stay the last one declared.
TJobThread::TJobThread() : FThread(&TJobThread::Execute, this) {}

TJobThread::~TJobThread() {
  {
    std::lock_guard Lock(FMutex);
    FEnding = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TJobThread::Post(std::function<void()> Job) {
  {
    std::lock_guard Lock(FMutex);
    FNext = std::move(Job);
  }
  FWake.notify_one();
}

void TJobThread::Execute() {
  for (;;) {
    std::function<void()> Job;
    {
      std::unique_lock Lock(FMutex);
      FWake.wait(Lock, [this] { return FEnding || FNext; });
      // Checked before the slot is emptied, so ending wins over a waiting job.
      if (FEnding) return;
      Job = std::exchange(FNext, nullptr);
    }
    // Runs without the lock, so Post never waits for a job to finish.
    Job();
  }
}
