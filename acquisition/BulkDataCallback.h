// The device library's data callback: cuts delivered buffers into whole records
// for the parse worker, watches the device time against the duration and stamps
// the steady clock's time of each buffer, so that a device gone silent is noticed.
#pragma once

#include <cstdint>

#include "device/KorvelApi.h"

class TParseThread;

// The running parse worker; set before acquisition starts, cleared after it ended.
extern TParseThread* ParseThread;

// The 0 to 7 bytes of a record cut off at the end of the previous buffer.
struct TPendingBytes {
  std::uint8_t Bytes[7];
  std::uint8_t Count = 0;
};
extern TPendingBytes PendingBytes;

inline constexpr std::uint32_t StopMarginMicros = 2048;

void KORVEL_CALL BulkDataCallback(std::uint8_t* Buffer, std::uint32_t ByteCount);
// The same for a feeder that can be held back (a replay): returns once the parse
// worker has handled the buffer, and only then compares the time with the
// duration, so that the stop falls on the same buffer whatever the threads' timing.
void BulkDataCallbackWaitingForTheWorker(std::uint8_t* Buffer, std::uint32_t ByteCount);

// Once the acquisition and the parse worker have ended: queues the bytes of a last,
// incomplete record to the raw stream, which then holds every byte delivered.
void FinishRawStream();
