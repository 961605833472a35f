#include "device/sim/Delivery.h"

#include <vector>

TDelivery::TDelivery(TDeliveryPlan Plan)
    : FPlan(std::move(Plan)), FStart(TClock::now()), FThread([this] { Run(); }) {}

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
  std::vector<std::uint8_t> Buffer(FPlan.ChunkBytes);
  std::uint64_t Delivered = 0;
  while (!FStopping) {
    const auto Count =
        FPlan.Source->Read(reinterpret_cast<std::byte*>(Buffer.data()), Buffer.size());
    if (Count == 0) break;
    Delivered += Count;
    // A chunk is due when the device time of its bytes has passed (8 bytes per record).
    const auto Due = FStart + std::chrono::nanoseconds(Delivered * FPlan.MicrosPerRecord * 125);
    if (FPlan.Realtime && !WaitUntil(Due)) return;
    if (FStopping) return;
    FPlan.Callback(Buffer.data(), static_cast<std::uint32_t>(Count));
  }
  WaitForStop();
}
