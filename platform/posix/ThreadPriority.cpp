#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {
// Threads inherit the nice value of their creator, so "normal" is the value the
// process started with.
const int NormalNice = getpriority(PRIO_PROCESS, 0);

int NiceOf(TThreadPriority Priority) { return Priority == TThreadPriority::Normal ? NormalNice : NormalNice + 1; }

// Privileges vary with user, capabilities and limits; asking the kernel on a
// throwaway thread is the only reliable answer.
bool ProbeRestore() {
  bool Restored = false;
  std::thread([&] {
    SetCurrentThreadPriority(TThreadPriority::BelowNormal);
    SetCurrentThreadPriority(TThreadPriority::Normal);
    Restored = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) == NormalNice;
  }).join();
  return Restored;
}
}  // namespace

void SetCurrentThreadPriority(TThreadPriority Priority) {
  // On Linux PRIO_PROCESS with a thread id sets that thread's nice value alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceOf(Priority));
}

bool CanRestoreThreadPriority() {
  static const bool Answer = ProbeRestore();
  return Answer;
}
