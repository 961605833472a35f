// The readout's reading of a log, free of widgets, run on the readout's worker:
// the records in effect at the cursors, then the exact figures of the range from
// the log's lines. A reference burst is read the same way, at the same times.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "view/ReadoutText.h"
#include "logread/LiveColumns.h"

// The overview's buckets that meet Range, merged: figures at once, approximate
// by up to a bucket at either end. Kept in Live, which a live burst's next poll
// brings up to date with its new buckets only.
TEnvelopeBucket ApproximateFigures(TLiveEnvelopeColumns& Live, const TEnvelopeSnapshot& Snapshot,
                                   const TTimeRange& Range);

// Of Readout, only the cursors and the range are read, and of Out the order of the
// log's time; the peak velocity is taken over VelocityWindowUs. Progress as ReadLog
// reports it. Returns false when Cancel stopped it, with Out incomplete.
// Raises what TLogFile and ReadLog raise.
bool MeasureLog(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs,
                const std::atomic<bool>* Cancel,
                const std::function<void(std::uint64_t Read, std::uint64_t Total)>& Progress = {});
