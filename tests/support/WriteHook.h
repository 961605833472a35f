// Fault injection for file writes: while a TWriteHook lives, every write of the
// log stream goes to its function instead of the system's. Build it before the
// writer and let it outlive the writer.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/AtomicWait.h"
#include "platform/FileHandle.h"

template <class TSignature, auto Install>
class TFileHook;

template <class TResult, class... TArgs, auto Install>
class TFileHook<TResult(TArgs...), Install> {
 public:
  using TFunction = std::function<TResult(TArgs...)>;

  explicit TFileHook(TFunction Function) {
    Current() = std::move(Function);
    Install(&Call);
  }
  ~TFileHook() {
    Install(nullptr);
    Current() = nullptr;
  }
  TFileHook(const TFileHook&) = delete;
  TFileHook& operator=(const TFileHook&) = delete;

 private:
  static TFunction& Current() {
    static TFunction Function;
    return Function;
  }
  static TResult Call(TArgs... Args) { return Current()(Args...); }
};

using TWriteHook = TFileHook<TWriteResult(TFileHandle, const void*, std::size_t), SetWriteFunction>;
// The same for syncs and closes, whose functions return 0 or the error to report,
// and for write-outs.
using TSyncHook = TFileHook<int(TFileHandle), SetSyncFunction>;
using TCloseHook = TFileHook<int(TFileHandle), SetCloseFunction>;
using TWriteOutHook = TFileHook<int(TFileHandle, std::uint64_t, std::uint64_t), SetWriteOutFunction>;

// A disk with room for so many more bytes: short writes while the room lasts, as a
// disk filling up gives them, then ENOSPC. The room may be set while writes go on.
class TFullDisk {
 public:
  explicit TFullDisk(std::size_t Room) : FRoom(Room) {}
  void SetRoom(std::size_t Room) { FRoom.store(Room); }

 private:
  std::atomic<std::size_t> FRoom;
  TWriteHook FHook{[this](TFileHandle Handle, const void* Buffer, std::size_t Count) {
    const std::size_t Room = FRoom.load();
    if (Room == 0) return TWriteResult{TWriteStatus::Failed, 0, ENOSPC};
    const TWriteResult Result = SystemWrite(Handle, Buffer, std::min(Count, Room));
    FRoom.fetch_sub(Result.Bytes);
    return Result;
  }};
};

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
