// A log's envelope for the view: from the cache when it holds one for the log as it
// is, else read from the log and then kept in the cache.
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

// Options.Envelope is not used: the overview reads into one of its own. Raises what
// ReadLog raises. A log that changed while it was read is not saved.
TLogOverview ReadLogOverview(const std::string& Path, TReadLogOptions Options, const TEnvelopeCache& Cache);
