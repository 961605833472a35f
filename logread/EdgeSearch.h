// Jumps to the next or previous change in a log: a lane's value that differs from
// the line before, or a line marked as a simultaneous A/B change. The envelope
// tells which of its buckets can hold one, so only those are read from the log.
#pragma once

#include <cstdint>
#include <optional>

#include "format/LogRecord.h"

class TLogFile;
struct TEnvelopeSnapshot;

// A lane's changes; none: the simultaneous A/B changes.
using TEdgeLane = std::optional<TLane>;

// The time of the first such line after TimeUs (Direction > 0), or of the last one
// before it (Direction < 0); none when there is none in the envelope's buckets.
// Raises ELogFormatError on a line that is not a log line.
std::optional<std::uint32_t> FindEdge(const TLogFile& File, const TEnvelopeSnapshot& Envelope, TEdgeLane Lane,
                                      std::uint32_t TimeUs, int Direction);
