// A log's envelope for the view, with the summary and the measurements of all its
// lines: from the cache when it holds them for the log as it is, else read from the
// log in one pass and then kept in the cache.
#pragma once

#include <string>

#include "envelope/Envelope.h"
#include "logread/LogReader.h"

class TEnvelopeCache;

struct TLogOverview {
  TEnvelopeSnapshot Snapshot;
  bool Cancelled = false;
  bool Cached = false;  // taken from the cache, the log not read
};

// Options.Envelope and Options.Measure are not used: the overview reads into its own,
// the measurements over the default velocity window. Raises what
// ReadLog raises. A log that changed while it was read is not saved.
TLogOverview ReadLogOverview(const std::string& Path, TReadLogOptions Options, const TEnvelopeCache& Cache);
