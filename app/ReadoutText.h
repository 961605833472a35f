// The burst view's readout as rows of text, free of widgets: the cursors' times,
// every lane's value at both, and the exact measurements of the range between
// them (or of the visible range). The same rows are copied as text and saved as
// CSV; JSON holds the command line's summary of the range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "logread/LogRecord.h"
#include "logread/LogSummary.h"
#include "logread/Measurements.h"
#include "app/LaneScaling.h"
#include "logread/TimeRange.h"

struct TReadout {
  std::optional<double> AUs, BUs;  // the cursors placed
  std::optional<TLogRecord> AtA, AtB;  // the records in effect there
  TTimeRange Range;                // what was measured
  bool BetweenCursors = false;     // else the visible range
  // Present once the measuring is done.
  std::optional<TLogSummary> Summary;
  std::optional<TMeasurements> Measurements;
};

struct TReadoutRow {
  std::string Name;
  std::vector<std::string> Values;  // none for a section's title
};

// A/D values in the units of Scaling, Quad with revolutions when counts per
// revolution are set.
std::vector<TReadoutRow> ReadoutRows(const TReadout& Readout, const TLaneScaling& Scaling = {});

// Aligned columns, one row a line.
std::string ReadoutText(const std::vector<TReadoutRow>& Rows);
// "quantity,value,value": section titles become rows of their own.
std::string ReadoutCsv(const std::vector<TReadoutRow>& Rows);
// {"a_us","b_us","from_us","to_us","at_a","at_b","summary"}; null for what is missing.
std::string ReadoutJson(const TReadout& Readout);
