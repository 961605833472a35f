// What the two workers' queues of linked nodes share.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/AtomicWait.h"
#include "platform/Semaphore.h"

// A worker's FIFO of nodes linked by Next, guarded by its own mutex and counted by
// its own semaphore: a producer links a node under the mutex, then releases the
// semaphore by one; the worker waits, pops one node under the mutex, and ends when
// it wakes to an empty queue.
template <typename TLink>
class TLinkQueue {
 public:
  TLinkQueue() = default;
  ~TLinkQueue() { Free(FHead); }
  TLinkQueue(const TLinkQueue&) = delete;
  TLinkQueue& operator=(const TLinkQueue&) = delete;

  // Links Link unless Admit, called under the mutex, refuses it (returns false);
  // a refused Link stays with the caller, who frees it after the lock.
  template <typename TAdmit>
  bool Push(std::unique_ptr<TLink>& Link, TAdmit Admit) {
    {
      std::lock_guard Lock(FMutex);
      if (!Admit()) return false;
      TLink* Node = Link.release();
      (FTail ? FTail->Next : FHead) = Node;
      FTail = Node;
    }
    FSemaphore.Release();
    return true;
  }
  // The one wake more that ends the worker once it has handled every node before it.
  void WakeToEnd() { FSemaphore.Release(); }

  // Waits for the next node's count.
  void Wait() { FSemaphore.Acquire(); }
  // The same, giving up after Timeout: whether a count was taken.
  bool WaitFor(std::chrono::milliseconds Timeout) { return FSemaphore.AcquireFor(Timeout); }
  // Unlinks the oldest node; null when the queue is empty.
  std::unique_ptr<TLink> Pop() {
    std::lock_guard Lock(FMutex);
    TLink* Link = FHead;
    if (Link) {
      FHead = Link->Next;
      if (!FHead) FTail = nullptr;
    }
    return std::unique_ptr<TLink>(Link);
  }
  bool Empty() {
    std::lock_guard Lock(FMutex);
    return !FHead;
  }

  // Empties the queue for good: under the mutex, Close marks it closed so that no
  // producer's Admit lets a node in any more, and every node is unlinked; they are
  // freed after the lock is released.
  template <typename TClose>
  void Close(TClose Close) {
    TLink* Queued = nullptr;
    {
      std::lock_guard Lock(FMutex);
      Close();
      Queued = std::exchange(FHead, nullptr);
      FTail = nullptr;
    }
    Free(Queued);
  }

 private:
  static void Free(TLink* Links) {
    while (Links) delete std::exchange(Links, Links->Next);
  }

  TLink* FHead = nullptr;
  TLink* FTail = nullptr;
  TSemaphore FSemaphore;
  std::mutex FMutex;
};

// A worker's count of what is queued and not yet handled, to which its thread adds
// EndedFlag as it ends, so that a producer waiting for the count to fall is never
// left waiting on a worker that is gone.
template <typename T>
class TWorkerCount {
 public:
  explicit TWorkerCount(T Initial = 0) : FCount(Initial) {}

  // Called under the queue's mutex, before the node's semaphore count.
  void Add(T Amount) { FCount.fetch_add(Amount, std::memory_order_relaxed); }
  // Counts off what the worker has handled, and wakes the waiters.
  void Handled(T Amount) {
    FCount.fetch_sub(Amount, std::memory_order_release);
    WakeWaiters(FCount);
  }
  void Clear() { FCount.store(0, std::memory_order_relaxed); }
  void End() {
    FCount.fetch_or(EndedFlag, std::memory_order_release);
    WakeWaiters(FCount);
  }
  T Load() const { return FCount.load(std::memory_order_relaxed) & ~EndedFlag; }

  // Returns once at most Most is counted, or the worker has ended.
  void WaitForAtMost(T Most) const {
    for (;;) {
      const T Count = FCount.load(std::memory_order_acquire);
      if ((Count & ~EndedFlag) <= Most || (Count & EndedFlag)) return;
      WaitForChange(FCount, Count);
    }
  }

 private:
  static constexpr T EndedFlag = T{1} << (8 * sizeof(T) - 1);
  std::atomic<T> FCount;
};
