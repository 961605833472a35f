// How long a line of a log can be: two bounds, since what the tool writes and what a
// reader takes before it calls the bytes no log are two things.
#pragma once

#include <cstddef>

#include "format/CsvFormat.h"
#include "format/VoltTable.h"

// No line the tool writes is longer than its formatter's writes reach: the longest
// time and count (134217727 and -2147483648), two whole volt slots, the four digital
// fields (",0,1,0,1"), the note and the CR LF.
inline constexpr std::size_t LongestLineBytes =
    9 + 1 + VoltSlotBytes + 1 + VoltSlotBytes + 1 + 11 + 8 + (sizeof SimultaneousNote - 1) + 2;

// Far longer than any line the tool writes, so that a log edited by hand still reads:
// a longer run of bytes without a line end is not a log.
inline constexpr std::size_t LineToleranceBytes = 4096;
