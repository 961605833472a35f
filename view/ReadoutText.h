// The burst view's readout as rows of text, free of widgets: the cursors' times,
// every lane's value at both, and the exact measurements of the range between
// them (or of the visible range). The same rows are copied as text and saved as
// CSV; JSON holds the command line's summary of the range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "envelope/Envelope.h"
#include "format/LogRecord.h"
#include "envelope/LogSummary.h"
#include "envelope/Measurements.h"
#include "view/LaneScaling.h"
#include "logread/TimeOrder.h"
#include "logread/TimeRange.h"

// What was read of one log: the records in effect at the cursors, and the
// figures of the range once measured.
struct TMeasured {
  std::optional<TLogRecord> AtA, AtB;
  // The velocity lane's exact values at those records, in counts/s; none where
  // its window reaches back past the first line.
  std::optional<double> VelocityAtA, VelocityAtB;
  std::optional<TLogSummary> Summary;
  std::optional<TMeasurements> Measurements;
  // The overview's buckets that meet the range, shown as approximate figures
  // until the exact ones come.
  std::optional<TEnvelopeBucket> Approximate;
  // The overview's word on whether the log's time steps back, which tells how the
  // range's lines are found.
  TTimeOrder Order = TTimeOrder::Unknown;
  bool Done() const { return Summary && Measurements; }
};

struct TReadout : TMeasured {
  std::optional<double> AUs, BUs;  // the cursors placed
  TTimeRange Range;                // what was measured
  bool BetweenCursors = false;     // else the visible range
  // The reference burst's, read at the same times: both logs count their time
  // from their own trigger.
  std::optional<TMeasured> Reference;
  // The burst and its reference, if any, both measured.
  bool AllDone() const { return Done() && (!Reference || Reference->Done()); }
};

struct TReadoutRow {
  std::string Name;
  std::vector<std::string> Values;  // none for a section's title
};

// How the rows are written.
enum class TReadoutForm {
  Copied,  // copied and saved: seconds to the µs, figures to six digits, volts as logged
  Shown,   // engineering units, one quantity a row, short names
  Exact,   // the rows of Shown with the values as the log writes them (µs, volts in full)
};

// A/D values in the units of Scaling, Quad with revolutions when counts per
// revolution are set. With a reference, the values at the cursors and the
// figures show one quantity a row: the burst's, then the reference's. While
// measuring, the approximate figures show, their names marked with "≈".
std::vector<TReadoutRow> ReadoutRows(const TReadout& Readout, const TLaneScaling& Scaling = {},
                                     TReadoutForm Form = TReadoutForm::Copied);

// Aligned columns, one row a line.
std::string ReadoutText(const std::vector<TReadoutRow>& Rows);
// Where a value stands among Rows: its row and its place in the row's values.
struct TReadoutCell {
  std::size_t Row, Value;
  bool operator==(const TReadoutCell&) const = default;
};
// The value that ReadoutText(Rows) writes at Column (in code points) of Line,
// both counted from 0; none over a name, a title or the spaces between.
std::optional<TReadoutCell> ReadoutCellAt(const std::vector<TReadoutRow>& Rows, std::size_t Line, std::size_t Column);

// "quantity,value,value": section titles become rows of their own.
std::string ReadoutCsv(const std::vector<TReadoutRow>& Rows);
// {"a_us","b_us","from_us","to_us","at_a","at_b","velocity_at_a","velocity_at_b",
// "summary","reference"}, the reference as {"at_a","at_b","velocity_at_a",
// "velocity_at_b","summary"}; null for what is missing.
std::string ReadoutJson(const TReadout& Readout);
