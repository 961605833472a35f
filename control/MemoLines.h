// The progress and failure lines of a burst, as the memo shows them (UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "logging/StopCause.h"

inline constexpr char StartingLine[] = "Starting\u2026";
inline constexpr char StartedLine[] = "Started.";
inline constexpr char StoppingLine[] = "Stopping\u2026";
inline constexpr char StoppedLine[] = "Stopped.";

// "Error N from Function." with N unsigned decimal.
std::string LibraryFailureLine(std::uint32_t Result, std::string_view Function);
std::string IoFailureLine(std::uint32_t IoStatus);
// The one line that says how the end call went.
std::string StopOutcomeLine(std::uint32_t EndResult, std::uint32_t IoStatus);

// A file whose writer failed, and the system's reason.
struct TFileFailure {
  std::string FileName, Reason;
};

// What the stop sequence knows of a burst cut short.
struct TStopFacts {
  std::uint32_t ReachedMicros = 0;  // the last line's time (ReachedMicros(), after the drain)
  std::uint32_t SilentSeconds = 0;  // how long the device had sent nothing, for scDeviceSilent
  TFileFailure RawFailure;          // how the raw file's writer failed, for scRawWriteFailed
};
// Why the burst was cut short, one line; "" for scNone.
std::string StopCauseLine(TStopCause Cause, const TStopFacts& Facts);
// "The disk is too slow for the data: stopped at 12.5 s."
std::string DiskTooSlowLine(std::uint32_t ReachedMicros);
// "The device sent no data for 2 s."
std::string DeviceSilentLine(std::uint32_t SilentSeconds);
inline constexpr char WriteFailedLine[] = "Writing the log failed: the log is incomplete.";
// "Writing the raw file NAME failed: REASON; the log holds every line up to the stop."
std::string RawWriteFailedLine(const TFileFailure& Failure);
inline constexpr char OutOfMemoryLine[] = "Out of memory: the log is incomplete.";
inline constexpr char ErrorStopLine[] = "An error stopped the burst: the log is incomplete.";
