// Whether a snapshot that comes from outside the process (the overview cache) is one
// that an envelope could have made: anything else would be drawn as it stands, as
// axes of thousands of volts or counts that no lane shows.
#pragma once

#include "envelope/Envelope.h"

// Counts, sizes and ranges of each bucket, and the summary and the measurements against
// the buckets.
bool IsConsistentSnapshot(const TEnvelopeSnapshot& Snapshot);
