#include "logging/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Threads inherit the nice value of their creator, so "normal" is the value the
// process started with.
const int NormalNice = getpriority(PRIO_PROCESS, 0);
}  // namespace

void SetCurrentThreadPriority(TThreadPriority Priority) {
  const int Nice = Priority == TThreadPriority::Normal ? NormalNice : NormalNice + 1;
  // On Linux PRIO_PROCESS with a thread id sets that thread's nice value alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), Nice);
}

bool CanRestoreThreadPriority() {
  if (geteuid() == 0) return true;
  rlimit Limit{};
  // RLIMIT_NICE allows nice values down to 20 - rlim_cur without privileges.
  return getrlimit(RLIMIT_NICE, &Limit) == 0 &&
         (Limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long>(Limit.rlim_cur) <= NormalNice);
}
