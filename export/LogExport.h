// A log, or the lines of a time range of it, handed on as a file that other tools
// load: a slice of the log itself (.csv) or HDF5 (.h5). The output's extension
// picks the writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "logging/Exceptions.h"
#include "logread/LineParts.h"
#include "logread/TimeOrder.h"
#include "logread/TimeRange.h"

class TLogFile;

// An output whose extension names no format this build writes.
VANTREL_EXCEPTION_CLASS(EExportFormatError, Exception);

struct TExportOptions {
  TTimeRange Range;
  bool Compress = false;  // shuffle + deflate, where the format has it (HDF5)
  // Stops the export soon after it is set: no file is left, and it returns 0.
  const std::atomic<bool>* Cancel = nullptr;
  // What the caller knows of the log's time (from its overview). Where it steps back,
  // a range is the lines of the whole log whose time lies in it, in its order.
  TTimeOrder Order = TTimeOrder::Unknown;
  // The parts read on threads of their own and written in the log's order.
  TPartSplit Split = {};
};

class TLogExporter {
 public:
  virtual ~TLogExporter() = default;
  // Writes the lines of Options.Range to OutPath (created or replaced); returns how
  // many. Raises ELogFormatError on a line that is not a log line, an EStreamError
  // when OutPath cannot be written, EFCreateError before anything is written when
  // OutPath is the log itself or not a regular file.
  virtual std::uint64_t Write(const TLogFile& File, const TExportOptions& Options,
                              const std::string& OutPath) const = 0;
};

// The writer for OutPath's extension, in any case; raises EExportFormatError.
std::unique_ptr<TLogExporter> ExporterFor(const std::string& OutPath);

// Exports the log at LogPath to OutPath, never over the log itself.
std::uint64_t ExportLog(const std::string& LogPath, const std::string& OutPath, const TExportOptions& Options);
