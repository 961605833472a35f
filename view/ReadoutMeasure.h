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

// What an overview knows of all its log's lines, which a range that holds them all
// takes without a read.
struct TOverviewFigures {
  TLogSummary Summary;
  TWholeMeasurements Measured;
  TTimeRange Span;  // every line's time lies in it (FirstUs > LastUs when there is none)
};

// None when the overview kept no measurements (or not yet of all its lines) or no
// means.
std::optional<TOverviewFigures> OverviewFigures(const TEnvelopeSnapshot& Overview);

// Out's summary and measurements from Figures when Range holds all of its lines and
// they were taken over VelocityWindowUs; false and Out as it was otherwise.
bool TakeOverviewFigures(const std::optional<TOverviewFigures>& Figures, const TTimeRange& Range,
                         std::uint32_t VelocityWindowUs, TMeasured& Out);

// Of Readout, only the cursors and the range are read, and of Out the order of the
// log's time; the peak velocity is taken over VelocityWindowUs. Progress as ReadLog
// reports it. Returns false when Cancel stopped it, with Out incomplete.
// Raises what TLogFile and ReadLog raise.
// Only the records at the cursors and the velocity there, for figures known already.
void ReadAtCursors(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs);
bool MeasureLog(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs,
                const std::atomic<bool>* Cancel,
                const std::function<void(std::uint64_t Read, std::uint64_t Total)>& Progress = {});
