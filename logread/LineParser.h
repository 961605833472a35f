// The log's lines read back: the header compared byte for byte, data lines parsed
// field by field with std::from_chars.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "format/LogRecord.h"

// The header line, CR LF included.
std::string_view LogHeader();

struct TLineParse {
  const char* Next = nullptr;  // past the line's LF; null when the line is not a log line
  const char* Error = "";      // what is wrong, when Next is null
};

// Parses the data line starting at Begin, which must end (LF) before End.
TLineParse ParseLine(const char* Begin, const char* End, TLogRecord& Record);

// Parses the lines from Begin on into Records, at most Count of them, as long as
// they have the shape the tool writes and are not among the last few before End (an
// LF must end the last line before End). Returns past the last line parsed; the
// line there is left to ParseLine. A pass over many lines spends its time here.
const char* ParseUsualLines(const char* Begin, const char* End, TLogRecord* Records, std::size_t& Count);

// The ways ParseUsualLines can go, all to the same records, lines and stop: plain
// word reads, SSE2 vectors where the build may assume them (any x86-64, not the x86
// build), and AVX2 vectors on an x86-64 processor that has them. It takes the last
// of LineParsePaths().
enum class TLineParsePath { Scalar, Vector, Wide };

// The paths this build can take, the fastest last.
std::vector<TLineParsePath> LineParsePaths();

// ParseUsualLines along Path, which must be one of LineParsePaths().
const char* ParseUsualLines(TLineParsePath Path, const char* Begin, const char* End, TLogRecord* Records,
                            std::size_t& Count);

// The time at the start of the line at Begin, and the line's end: for searches,
// which need nothing else. Next is null when it does not start with a time and a
// comma or has no LF before End.
TLineParse ParseLineTime(const char* Begin, const char* End, std::uint32_t& TimeUs);
