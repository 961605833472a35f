// Reads a whole log once, streaming: checks every line, builds the envelope and
// the summary, reports progress and can be cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "envelope/LogSummary.h"
#include "logread/TimeOrder.h"
#include "logread/TimeRange.h"

class TEnvelope;
class TLogFile;
class TMeasureBuilder;

struct TReadLogOptions {
  TEnvelope* Envelope = nullptr;       // fed as the lines are read; none when null
  TMeasureBuilder* Measure = nullptr;  // fed the same lines; none when null
  // Only these lines are read: the summary, the envelope and the measurements are
  // those of the range. Progress counts the range's bytes (the file's for the whole
  // log, or where the time steps back).
  TTimeRange Range;
  // What the caller knows of the log's time (from its overview); left Unknown, a
  // range starts with a look at every line's time. Where the time steps back, every
  // line is read and those in the range are kept; else the range is found by bisection.
  TTimeOrder Order = TTimeOrder::Unknown;
  // Called on the reading thread now and then (every few MiB) and once at the end.
  std::function<void(std::uint64_t BytesRead, std::uint64_t BytesTotal)> Progress;
  const std::atomic<bool>* Cancel = nullptr;  // stops the reading soon after it is set
  // Threads that read parts of the log (or of the range) split at line starts, each
  // into an envelope and measurements of its own, joined in order; 0: one per core.
  unsigned Threads = 1;
  std::uint64_t MinPartBytes = 16 << 20;  // a smaller part is not worth a thread
};

struct TReadLogResult {
  TLogSummary Summary;
  std::uint64_t Bytes = 0;  // read up to the end of the last whole line
  bool Cancelled = false;
};

// Raises EFOpenError when the file cannot be opened or is not a regular file, and
// ELogFormatError, naming the file and the line, when it is not a log. A partial
// last line (a log still being written) ends the reading without an error, unless
// it is longer than any line or holds a CR that no LF follows. Read in parts, the log
// gives the same envelope, summary and measurements but for the last bits of the
// means, RMS and deviations, whose sums are added up in another order. A cancelled
// read's measurements are those of the lines read without a hole from the start.
TReadLogResult ReadLog(const std::string& Path, const TReadLogOptions& Options = {});

// Options.Order where the caller knows it; else the times of the whole log looked at
// in parts, on threads of their own as ReadLog would read them, and joined in order.
TTimeOrder LogTimeOrder(const TLogFile& File, const TReadLogOptions& Options);
