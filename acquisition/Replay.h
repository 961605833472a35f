// The acquisition pipeline driven from a raw record stream instead of a device:
// the same writer, header, parse worker and data callback, fed one chunk at a time
// so that the output never depends on thread timing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileHandle.h"

class TEnvelope;

struct TReplayOptions {
  std::uint32_t DurationMicros = 4000000;
  std::uint32_t ChunkBytes = 1048576;
  TEnvelope* Envelope = nullptr;             // fed by the parse worker, as during a burst
  std::string InputName = "standard input";  // for the error when it cannot be read
};

// Reads Input to its end or to the chunk in which a stop was requested, and writes
// the CSV to OutputPath (created or replaced; "-" is standard output). Raises an Exception whose message
// names what failed: the output, the input or a worker's error.
void RunReplay(TFileHandle Input, const std::string& OutputPath, const TReplayOptions& Options);
