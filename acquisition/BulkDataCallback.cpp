#include "acquisition/BulkDataCallback.h"

#include <cstddef>
#include <exception>
#include <span>
#include <string>

#include "acquisition/AcqState.h"
#include "acquisition/DeviceSilence.h"
#include "acquisition/ParseThread.h"
#include "format/Sample.h"
#include "logging/LogThreads.h"
#include "logging/MainWindowPort.h"

TParseThread* ParseThread = nullptr;
TPendingBytes PendingBytes;

namespace {

// The joined block is the pending bytes followed by the buffer; it is never built,
// so a buffer that completes its records alone costs no copy here.
struct TJoined {
  const std::byte* Buffer;
  std::uint32_t Pending;

  std::byte operator[](std::uint64_t I) const {
    return I < Pending ? std::byte{PendingBytes.Bytes[I]} : Buffer[I - Pending];
  }
  std::uint32_t StatusOfRecordEndingAt(std::uint64_t End) const {
    const std::byte Word[4] = {(*this)[End - 4], (*this)[End - 3], (*this)[End - 2], (*this)[End - 1]};
    return LoadLE32(Word);
  }
};

void RequestStopWhenPastDuration(std::uint32_t Live) {
  if (StopRequested.load(std::memory_order_relaxed) || ReadAcqState() != asLogging) return;
  const std::uint32_t Trigger = TriggerTimestamp.load(std::memory_order_relaxed);
  if (Elapsed(Trigger, Live) > DurationMicros.load(std::memory_order_relaxed) + StopMarginMicros) {
    PostToMainWindow(WM_STOPREQUEST);
    StopRequested.store(true, std::memory_order_relaxed);
  }
}

// Nothing may reach the device library: the error is reported and the burst
// stopped; when not even that can be done, nothing more can.
void ReportFailure() noexcept {
  try {
    const std::exception_ptr Error = std::current_exception();
    RequestStop(StopCauseOf(Error, scError));
    PostErrorToMainWindow(Error);
  } catch (...) {
  }
}

// A block that cannot be queued is dropped, and so is every later one (the parse
// worker refuses them), so the log ends before the gap.
void HandOver(std::span<const std::byte> Pending, std::span<const std::byte> Buffer) {
  try {
    ParseThread->Enqueue(Pending, Buffer);
  } catch (...) {
    ReportFailure();
  }
}

void Deliver(std::uint8_t* Buffer, std::uint32_t ByteCount, bool WaitForTheWorker) {
  const TJoined Joined{reinterpret_cast<const std::byte*>(Buffer), PendingBytes.Count};
  const std::uint64_t Total = std::uint64_t{Joined.Pending} + ByteCount;
  const std::uint64_t Whole = Total / SampleBytes * SampleBytes;

  if (Whole > 0) {
    HandOver(std::as_bytes(std::span(PendingBytes.Bytes, Joined.Pending)),
             std::span(Joined.Buffer, Whole - Joined.Pending));
    if (WaitForTheWorker) ParseThread->WaitUntilIdle();
    const std::uint32_t Live = Timestamp(Joined.StatusOfRecordEndingAt(Whole));
    LiveTimestamp.store(Live, std::memory_order_relaxed);
    RequestStopWhenPastDuration(Live);
  }

  // Byte k of the remainder never comes from a pending slot above k, so the
  // pending bytes can be rewritten in place.
  const auto Remainder = static_cast<std::uint8_t>(Total - Whole);
  for (std::uint8_t K = 0; K < Remainder; ++K) PendingBytes.Bytes[K] = std::to_integer<std::uint8_t>(Joined[Whole + K]);
  PendingBytes.Count = Remainder;

  PostToMainWindow(WM_REFRESHSTATUS);
}

void DeliverReporting(std::uint8_t* Buffer, std::uint32_t ByteCount, bool WaitForTheWorker) {
  if (ByteCount == 0) return;
  BufferStamps.Stamp(TSteadyClock::now());
  try {
    Deliver(Buffer, ByteCount, WaitForTheWorker);
  } catch (...) {
    ReportFailure();
  }
}

}  // namespace

void KORVEL_CALL BulkDataCallback(std::uint8_t* Buffer, std::uint32_t ByteCount) {
  DeliverReporting(Buffer, ByteCount, false);
}

void BulkDataCallbackWaitingForTheWorker(std::uint8_t* Buffer, std::uint32_t ByteCount) {
  DeliverReporting(Buffer, ByteCount, true);
}

void FinishRawStream() {
  if (RawStreamLog && PendingBytes.Count > 0)
    RawStreamLog->Enqueue(std::string(reinterpret_cast<const char*>(PendingBytes.Bytes), PendingBytes.Count));
}
