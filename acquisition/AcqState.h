// The acquisition state shared without a lock by the UI thread, the device's
// delivery thread and the parse worker. Each variable is atomic at its own width;
// the one ordering relied on is TriggerTimestamp before asLogging, so AcqState is
// stored with release where it becomes asLogging and always read with acquire.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Why a burst was cut short (StopCause) belongs to this state too; it lives with
// the log writer, which raises it as well.
#include "logging/StopCause.h"

enum TAcqState : std::uint8_t { asWaiting = 0, asLogging = 1, asDone = 2 };

extern std::atomic<TAcqState> AcqState;
extern std::atomic<std::uint32_t> TriggerTimestamp;
extern std::atomic<std::uint32_t> DurationMicros;
extern std::atomic<bool> StopRequested;
extern std::atomic<std::uint32_t> LastTimestamp;
extern std::atomic<std::uint32_t> LiveTimestamp;
extern std::atomic<double> LastADC0;
extern std::atomic<double> LastADC1;
extern std::atomic<std::int32_t> PrevDigital;
extern std::atomic<std::int32_t> QuadCount;
// Lines logged in this burst, for progress displays; the parse worker writes it.
extern std::atomic<std::uint32_t> LoggedRecords;
extern std::array<std::atomic<std::uint8_t>, 2> RangeCodes;

inline TAcqState ReadAcqState() { return AcqState.load(std::memory_order_acquire); }
inline void WriteAcqState(TAcqState S) { AcqState.store(S, std::memory_order_release); }

// The time of the last line logged, in microseconds from the trigger; 0 before it.
std::uint32_t ReachedMicros();

// The state before a burst; the parse worker sets it as it starts.
void ResetAcqState();
