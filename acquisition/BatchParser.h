// The parse worker's step over one block of records: it finds the trigger, turns
// the burst's records into CSV lines and ends the burst, keeping the shared
// acquisition state up to date.
#pragma once

#include <cstddef>
#include <cstdint>

#include "logging/AlignedText.h"

class TEnvelopeFeed;

// The text of the block's logged records, empty when none was logged. Envelope,
// when not null, is fed with every logged record. Lead: where the text will start
// within a block of the file.
TAlignedText ParseBlock(const std::byte* Records, std::uint32_t Count, TEnvelopeFeed* Envelope, std::size_t Lead);
