// One background thread that runs the newest job posted to it: a job not yet
// started is replaced by a later one, so a view that asks again and again never
// queues up stale work.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/NoCopy.h"

class TJobThread : TNoCopy {
 public:
  TJobThread();
  // Waits for the running job; one not yet started is dropped.
  ~TJobThread();

  void Post(std::function<void()> Job);

 private:
  void Execute();

  std::mutex FMutex;
  std::condition_variable FWake;
  std::function<void()> FNext;
  bool FEnding = false;
  std::thread FThread;
};
