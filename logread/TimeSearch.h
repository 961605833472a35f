// Finding times in a log without an index and without loading it: the time column
// rises, so a bisection on byte offsets lands on any time in a few dozen reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "format/LogRecord.h"

class TLogFile;

// The byte offset of the first line whose time is at or after TimeUs;
// File.End() when every line is earlier.
std::uint64_t FindTime(const TLogFile& File, std::uint32_t TimeUs);

// The byte range [first, second) of the lines whose time lies in [FirstUs, LastUs].
std::pair<std::uint64_t, std::uint64_t> FindLines(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs);

struct TRecordRange {
  std::vector<TLogRecord> Records;
  bool Complete = true;  // false when MaxRecords cut the range short
};

// The records whose time lies in [FirstUs, LastUs], at most MaxRecords of them.
// Raises ELogFormatError on a line that is not a log line.
TRecordRange ReadRange(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, std::size_t MaxRecords);

// The record in effect at TimeUs: the last one at or before it, or the first one
// when TimeUs comes before every record; none in a log without records.
std::optional<TLogRecord> RecordAt(const TLogFile& File, std::uint32_t TimeUs);
