// What an export of the visible range will write, worked out before it is
// written, and the texts that say so, free of widgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TLogFile;
struct TEnvelopeSnapshot;

// Spreadsheets keep this many rows and drop the rest without a word.
inline constexpr std::uint64_t SpreadsheetRows = 1048576;

struct TExportPlan {
  std::uint32_t FirstUs = 0, LastUs = 0;  // both included
  std::uint64_t Lines = 0;                // data lines, without the header's
  bool LinesExact = true;                 // else estimated from the envelope
  std::uint64_t Bytes = 0;                // of the file to be written
  bool Growing = false;                   // the log is still being written
  bool BytesExact = true;                 // else estimated from the lines' mean length
};

// Counts the lines when what is to be read is small enough to read at once; a larger
// range's lines are estimated from Snapshot. Where Snapshot's summary shows the time
// step back, the lines are those of the whole log whose time lies in the range, and
// all of it is read (the size too is then estimated where the lines are).
TExportPlan PlanExport(const TLogFile& File, const TEnvelopeSnapshot& Snapshot, std::uint32_t FirstUs,
                       std::uint32_t LastUs, bool Growing);

// The records of the buckets that [FirstUs, LastUs] covers, those of a bucket it
// covers in part in proportion.
std::uint64_t EstimatedRecords(const TEnvelopeSnapshot& Snapshot, std::uint32_t FirstUs, std::uint32_t LastUs);

// The range, the lines and the size, then the warnings that apply (UTF-8).
std::vector<std::string> ExportPlanLines(const TExportPlan& Plan);
