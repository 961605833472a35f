// The data line of the shape the tool writes, read with fewer steps than the general
// parser: the separators of the whole line found at once, then each field converted
// knowing its length. Anything else is left to the general parser.
#pragma once

#include "logread/LogRecord.h"

// Room the common line needs after its start, whatever its length.
inline constexpr long CommonLineWindow = 72;

// Parses the line at Begin when it has the common shape (eight fields, no note,
// plain decimals, CR LF within 64 bytes) and End - Begin >= CommonLineWindow;
// returns past its LF, or null to leave it to the general parser, which reads it
// the same way.
const char* ParseCommonLine(const char* Begin, const char* End, TLogRecord& Record);
