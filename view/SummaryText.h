// The burst view's texts for a burst in progress and for a finished one, free
// of widgets (UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "envelope/LogSummary.h"

inline constexpr char WaitingText[] = "Waiting for a change on D2\u2026";
inline constexpr char NoTriggerText[] = "The burst ended with no change on D2.";
inline constexpr char HeaderOnlyText[] = "No records: the log holds only its header.";

// "Armed at 10:15:00"
std::string ArmedText(const std::string& LocalTime);

// "1.23457 s of 4 s"
std::string ElapsedText(std::uint32_t ElapsedUs, std::uint32_t DurationUs);

// Records logged and bytes written so far, one line each.
std::vector<std::string> LoggingLines(std::uint64_t Records, std::uint64_t Bytes);

// Records, time covered, timestamp gaps, the steps back of the time (where it has
// any), simultaneous changes, the file; a log without records says that it holds
// only its header.
std::vector<std::string> SummaryLines(const TLogSummary& Summary, const std::string& FileName, std::uint64_t FileBytes);

// How a burst ended, as its summary reports it.
struct TBurstEnd {
  std::string CauseLine;  // what stopped it, when it was not the user; else empty
  bool CutShort = false;  // its log stops short of its duration
  std::uint32_t DurationUs = 0;
};

// A burst's summary once it has ended: what stopped it, then that it was cut
// short ("Cut short at 1.234 s of 4 s."), then that it found no trigger, as the
// memo's last word on it, and then the summary's lines.
std::vector<std::string> EndedBurstLines(const TLogSummary& Summary, const std::string& FileName,
                                         std::uint64_t FileBytes, const TBurstEnd& End);
