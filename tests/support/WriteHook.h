// Fault injection for file writes: while a TWriteHook lives, every write of the
// log stream goes to its function instead of the system's. Build it before the
// writer and let it outlive the writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/AtomicWait.h"
#include "platform/FileHandle.h"

class TWriteHook {
 public:
  using TFunction = std::function<TWriteResult(TFileHandle Handle, const void* Buffer, std::size_t Count)>;

  explicit TWriteHook(TFunction Function) {
    Current() = std::move(Function);
    SetWriteFunction(&Call);
  }
  ~TWriteHook() {
    SetWriteFunction(nullptr);
    Current() = nullptr;
  }
  TWriteHook(const TWriteHook&) = delete;
  TWriteHook& operator=(const TWriteHook&) = delete;

 private:
  static TFunction& Current() {
    static TFunction Function;
    return Function;
  }
  static TWriteResult Call(TFileHandle Handle, const void* Buffer, std::size_t Count) {
    return Current()(Handle, Buffer, Count);
  }
};

// The same for syncs (SetSyncFunction) or closes (SetCloseFunction): while it lives,
// each goes to its function, which returns 0 or the error to report.
template <void (*Install)(THandleFunction)>
class THandleHook {
 public:
  using TFunction = std::function<int(TFileHandle Handle)>;

  explicit THandleHook(TFunction Function) {
    Current() = std::move(Function);
    Install(&Call);
  }
  ~THandleHook() {
    Install(nullptr);
    Current() = nullptr;
  }
  THandleHook(const THandleHook&) = delete;
  THandleHook& operator=(const THandleHook&) = delete;

 private:
  static TFunction& Current() {
    static TFunction Function;
    return Function;
  }
  static int Call(TFileHandle Handle) { return Current()(Handle); }
};
using TSyncHook = THandleHook<SetSyncFunction>;
using TCloseHook = THandleHook<SetCloseFunction>;

// A disk that takes nothing until it is opened: every write stalls until Open().
// Open it before the writer is destroyed.
class TStalledDisk {
 public:
  void Open() {
    FOpen.store(1, std::memory_order_release);
    WakeWaiters(FOpen);
  }

 private:
  // The platform's wait, not std::atomic's: libstdc++ 12 can lose that wakeup on
  // Windows, and the write would stall for good.
  std::atomic<std::uint32_t> FOpen{0};
  TWriteHook FHook{[this](TFileHandle Handle, const void* Buffer, std::size_t Count) {
    WaitForChange(FOpen, 0);
    return SystemWrite(Handle, Buffer, Count);
  }};
};
