/*
 * Works out an export's line count and size from the log file and the envelope snapshot, then
 * words the result for the user. The byte span to read decides the path: a small span is counted
 * line by line, a larger one is estimated from the snapshot's buckets. The plan carries flags
 * saying which figures are estimates, and the text puts "about" before those.
 */
#include "view/ExportPlan.h"

#include <algorithm>
#include <cmath>

#include "format/CsvFormat.h"
#include "view/EngineeringText.h"
#include "view/TimeText.h"
#include "envelope/Envelope.h"
#include "logread/LogFile.h"
#include "logread/RangeLines.h"
#include "logread/TimeOrder.h"

namespace {
// Counted in well under a second even from a cold disk.
constexpr std::uint64_t CountableBytes = std::uint64_t{32} << 20;

// Taken from the header text itself, so the row limit below follows a change of the header.
std::uint64_t HeaderLines() {
  return static_cast<std::uint64_t>(std::count(std::begin(CsvHeader), std::end(CsvHeader), '\n'));
}
}  // namespace

// With buckets 100 wide, 50 to 249 becomes the half-open span 50 to 250 and takes half of bucket
// 0, all of bucket 1 and half of bucket 2.
std::uint64_t EstimatedRecords(const TEnvelopeSnapshot& Snapshot, std::uint32_t FirstUs, std::uint32_t LastUs) {
  const double Width = Snapshot.BucketWidthUs();
  // Adding 1.0 makes the included last microsecond a full one, and in floating point the largest
  // LastUs does not wrap to 0.
  const double From = FirstUs, To = LastUs + 1.0;
  double Records = 0;
  // The range may reach past the last bucket; what lies beyond adds nothing.
  const auto Last = std::min<std::size_t>(Snapshot.Buckets.size(), static_cast<std::size_t>(std::ceil(To / Width)));
  for (auto B = static_cast<std::size_t>(From / Width); B < Last; ++B) {
    const double Begin = static_cast<double>(B) * Width;
    const double Covered = std::min(To, Begin + Width) - std::max(From, Begin);
    Records += Snapshot.Buckets[B].Records * std::clamp(Covered / Width, 0.0, 1.0);
  }
  // Rounded once at the end, so the fractions of partly covered buckets add up first.
  return static_cast<std::uint64_t>(std::llround(Records));
}

TExportPlan PlanExport(const TLogFile& File, const TEnvelopeSnapshot& Snapshot, std::uint32_t FirstUs,
                       std::uint32_t LastUs, bool Growing) {
  const TRangeLines Range = FindRangeLines(File, {FirstUs, LastUs}, TimeOrderOf(Snapshot.Summary));
  // Bytes starts as the offset of the data, the part before the first data line; each path below
  // adds the data's bytes.
  TExportPlan Plan{FirstUs, LastUs, 0, Range.End - Range.Begin <= CountableBytes, File.DataOffset(), Growing};
  if (Plan.LinesExact) {
    // Without a cancel, the count always comes.
    const TLineCount Count = *CountRangeLines(File, Range);
    Plan.Lines = Count.Lines;
    Plan.Bytes += Count.Bytes;
    return Plan;
  }
  // Here the lines are an estimate, but the size stays exact as long as the whole byte span is
  // exported.
  Plan.Lines = EstimatedRecords(Snapshot, FirstUs, LastUs);
  std::uint64_t Bytes = Range.End - Range.Begin;
  if (Range.Keep) {
    // The lines are kept from all over the log: taken as long as its lines are on the mean.
    Plan.BytesExact = false;
    // A log of 40,000,000 bytes with 1,000,000 records gives 40 bytes a line, so 1,000 kept lines
    // come to 40,000 bytes. The floor of 1 prevents a division by zero for a summary without
    // records.
    const double LineBytes =
        static_cast<double>(Bytes) / static_cast<double>(std::max<std::uint64_t>(Snapshot.Summary.Records, 1));
    Bytes = static_cast<std::uint64_t>(std::llround(LineBytes * static_cast<double>(Plan.Lines)));
  }
  Plan.Bytes += Bytes;
  return Plan;
}

std::vector<std::string> ExportPlanLines(const TExportPlan& Plan) {
  std::vector<std::string> Lines = {
      "Range: " + EngineeringSeconds(Plan.FirstUs) + " to " + EngineeringSeconds(Plan.LastUs),
      std::string("Lines: ") + (Plan.LinesExact ? "" : "about ") + CountText(Plan.Lines) + " after the header",
      std::string("Size: ") + (Plan.BytesExact ? "" : "about ") +
          EngineeringText(static_cast<double>(Plan.Bytes), "B")};
  // Header lines take rows too: with a one-line header, 1,048,576 data lines already bring the
  // warning.
  if (Plan.Lines + HeaderLines() > SpreadsheetRows)
    Lines.push_back("More than " + CountText(SpreadsheetRows) +
                    " lines: spreadsheets keep only that many rows and drop the rest without a word.");
  if (Plan.Growing) Lines.push_back("The burst is still being written: only what has reached the disk is exported.");
  return Lines;
}
