// Why a burst was stopped early, shared by every thread of the pipeline. The first
// cause raised wins; the stop sequence reads it to tell the user what happened.
#pragma once

#include <atomic>
#include <cstdint>

enum TStopCause : std::uint8_t {
  scNone = 0,            // the duration elapsed, or the user stopped
  scDiskTooSlow = 1,     // the data waiting for the disk outgrew its memory budget
  scWriteFailed = 2,     // the log writer failed; the log ends before the failure
  scOutOfMemory = 3,     // memory for a block or its text ran out
  scError = 4,           // another error ended a worker or dropped a block
  scRawWriteFailed = 5,  // the raw file's writer failed; the raw file ends before the failure
  scDeviceSilent = 6,    // after the trigger the device sent no data for too long
};

extern std::atomic<TStopCause> StopCause;

// At arm, before the log writer exists.
inline void ResetStopCause() { StopCause.store(scNone, std::memory_order_relaxed); }
inline TStopCause ReadStopCause() { return StopCause.load(std::memory_order_relaxed); }

// Records Cause unless one was recorded before and, only then, posts WM_STOPREQUEST,
// so each burst posts one such request at most. Any thread; never waits.
bool RequestStop(TStopCause Cause);
