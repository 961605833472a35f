// The lines of a time range for the writers that copy them out. Where the log's time
// never steps back they are one stretch, found by bisection; where it does, a step back
// can bring lines into the range from anywhere, so every line's time is read and the
// range's lines are taken where they are, in the log's order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "format/LogRecord.h"
#include "logread/TimeOrder.h"
#include "logread/TimeRange.h"

class TLogFile;

struct TRangeLines {
  std::uint64_t Begin = 0, End = 0;  // the stretch to read, from a line start to a line end
  // Set where the time steps back: only the stretch's lines whose time lies in it belong.
  std::optional<TTimeRange> Keep;
};

// Order: what the caller knows of the log's time (from its overview); left Unknown, a
// range that is not the whole log starts with a look at every line's time, on every core.
TRangeLines FindRangeLines(const TLogFile& File, const TTimeRange& Range, TTimeOrder Order);

// Calls Visit with the range's bytes in the log's order, a chunk at a time: the kept
// lines of a chunk are brought together. Returns false when Cancel stopped it. Raises
// ELogFormatError where lines are kept by their time and one has none.
bool VisitRangeText(const TLogFile& File, const TRangeLines& Lines, const std::atomic<bool>* Cancel,
                    const std::function<void(const char* Text, std::size_t Bytes)>& Visit);

struct TLineCount {
  std::uint64_t Lines = 0;
  std::uint64_t Bytes = 0;
};

// The lines VisitRangeText gives, and their bytes, without parsing more than their
// times; none when Cancel stopped it.
std::optional<TLineCount> CountRangeLines(const TLogFile& File, const TRangeLines& Lines,
                                          const std::atomic<bool>* Cancel = nullptr);

// The records of the range's lines, as ScanRecords gives a stretch's (and raises).
void ScanRangeRecords(const TLogFile& File, const TRangeLines& Lines,
                      const std::function<void(std::span<const TLogRecord>)>& Visit);
