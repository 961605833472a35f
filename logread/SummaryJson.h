// The summary of a log, or of a range of its lines, as one JSON object, for
// `vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG`.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "envelope/LogSummary.h"
#include "envelope/Measurements.h"
#include "logread/TimeRange.h"

// One line, no line end. Keys: records, first_us, last_us, gaps, largest_gap_us,
// steps_back, largest_step_back_us, simultaneous, lanes. Without records, first_us
// and last_us are null and lanes is {}.
// Every lane has min, max and mean; A/D 0 and A/D 1 add rms and std, D0 to D3 add
// rising, falling and frequency_hz, Quad adds start, end, delta and velocity
// (frequency_hz and velocity null where there is nothing to divide by).
std::string SummaryJson(const TLogSummary& Summary, const TMeasurements& Measurements);

// A number as the summary writes it, for other JSON that carries the summary.
std::string JsonNumber(double Value);

// Reads the log's lines in Range, on every core, and prints their summary and a
// line end on Out; returns 0. Only mean, rms and std can differ in their last digits
// from a reading on one core. A file that cannot be read or is not a log prints one
// line on Err, after ErrorStart (the program's name), and returns 1. Needs no window:
// call it before any application object exists.
int PrintLogSummary(const std::string& Path, std::ostream& Out, std::ostream& Err, std::string_view ErrorStart,
                    const TTimeRange& Range = {});
