// The records of a stretch of a log, parsed a chunk at a time and handed on a batch
// at a time, for writers that want them in bulk.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "format/LogRecord.h"

class TLogFile;

// Parses the lines in [Begin, End), which start at a line start and end at a line
// end of File, and calls Visit with batches of their records in order. Raises
// ELogFormatError naming the byte offset of a line that is not a log line.
void ScanRecords(const TLogFile& File, std::uint64_t Begin, std::uint64_t End,
                 const std::function<void(std::span<const TLogRecord>)>& Visit);

// The line ends ('\n') among Count bytes of Text.
std::uint64_t LineEnds(const char* Text, std::size_t Count);
