// The system's own words for an error code of its file calls: errno on POSIX,
// GetLastError() on Windows.
#pragma once

#include <string>

std::string SystemErrorText(int OSErrorCode);
