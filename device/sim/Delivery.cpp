#include "device/sim/Delivery.h"

TDelivery::TDelivery(TDeliveryPlan Plan)
    : FPlan(std::move(Plan)),
      FBuffer(std::make_unique_for_overwrite<std::uint8_t[]>(FPlan.ChunkBytes)),
      FStart(TClock::now()),
      FThread([this] { Run(); }) {}

TDelivery::~TDelivery() {
  {
    std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
}

bool TDelivery::WaitUntil(TClock::time_point Deadline) {
  std::unique_lock Lock(FMutex);
  return !FWake.wait_until(Lock, Deadline, [this] { return FStopping.load(); });
}

void TDelivery::WaitForStop() {
  std::unique_lock Lock(FMutex);
  FWake.wait(Lock, [this] { return FStopping.load(); });
}

// The one buffer is refilled as soon as the callback returns, as the device does.
void TDelivery::Run() {
  std::uint64_t Delivered = 0;
  while (!FStopping) {
    const auto Count = FPlan.Source->Read(reinterpret_cast<std::byte*>(FBuffer.get()), FPlan.ChunkBytes);
    if (Count == 0) break;
    Delivered += Count;
    // A chunk is due when the device time of its bytes has passed (8 bytes per record).
    const auto Due = FStart + std::chrono::nanoseconds(Delivered * FPlan.MicrosPerRecord * 125);
    if (FPlan.Realtime && !WaitUntil(Due)) return;
    if (FStopping) return;
    FPlan.Callback(FBuffer.get(), static_cast<std::uint32_t>(Count));
  }
  WaitForStop();
}
