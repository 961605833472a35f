// Creating a burst's log file under a name that no earlier burst holds.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "format/CsvFormat.h"
#include "logging/LogThreads.h"

TLocalDateTime ReadLocalTime();

// "Log YYYYMMDD_HHMMSS.csv" for Attempt 1, then "Log YYYYMMDD_HHMMSS_<Attempt>.csv".
std::string LogFileNameAttempt(const TLocalDateTime& T, int Attempt);

struct TCreatedLog {
  std::unique_ptr<TLogThread> Writer;
  std::string FileName;  // without the folder
};

// How many names CreateLogWriter tries before it gives up.
inline constexpr int MaxLogFileNameAttempts = 1000;

// Opens the first free name in Folder (empty: the working folder), never replacing
// a file; raises EFCreateError for any refusal other than an existing file, and once
// MaxLogFileNameAttempts names all exist.
TCreatedLog CreateLogWriter(const TLocalDateTime& T, const std::filesystem::path& Folder = {});
