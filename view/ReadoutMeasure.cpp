/*
 * Fills a TMeasured from a log. ReadAtCursors looks up the lines in effect at the cursors and the
 * velocities there; MeasureLog does that first and then reads the range for its summary and
 * measurements. TakeOverviewFigures spares that read when OverviewFigures has exact figures whose
 * span lies inside the range, and ApproximateFigures merges buckets for the meantime.
 */
#include "view/ReadoutMeasure.h"

#include <algorithm>
#include <cmath>

#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/TimeSearch.h"

namespace {
// Past the last line's microsecond a log has nothing to show: its last line no
// longer holds there (beside a longer burst, a reference has ended).
std::optional<TLogRecord> RecordAtCursor(const TLogFile& File, const std::optional<double>& Us) {
  if (!Us) return std::nullopt;
  // Clamped first, since a cast of a double outside 32 bits is undefined; a cursor at 12.7 reads
  // microsecond 12.
  const auto Time = static_cast<std::uint32_t>(std::clamp(std::floor(*Us), 0.0, 4294967295.0));
  const std::optional<TLogRecord> R = RecordAt(File, Time);
  if (R && R->TimeUs < Time && FindTime(File, Time) == File.End()) return std::nullopt;
  return R;
}

// The velocity lane's exact value at R: (its count - the count in effect W
// earlier) / W; none when W earlier comes before the first line.
std::optional<double> VelocityAt(const TLogFile& File, const std::optional<TLogRecord>& R, std::uint32_t W) {
  if (!R || R->TimeUs < W) return std::nullopt;
  const std::optional<TLogRecord> Before = RecordAt(File, R->TimeUs - W);
  if (!Before || Before->TimeUs > R->TimeUs - W) return std::nullopt;
  // From 100 to 350 counts over 1000 µs is 250000 counts/s. The difference is taken as double, so
  // counts far apart cannot overflow.
  return (static_cast<double>(R->Quad) - Before->Quad) * 1e6 / W;
}
}  // namespace

std::optional<TOverviewFigures> OverviewFigures(const TEnvelopeSnapshot& Overview) {
  const TLogSummary& S = Overview.Summary;
  if (!Overview.Measured || Overview.Measured->Figures.Records != S.Records) return std::nullopt;
  if (S.Records > 0)
    for (const TLaneSummary& Lane : S.Lanes)
      if (std::isnan(Lane.Mean)) return std::nullopt;
  TOverviewFigures Figures{S, *Overview.Measured, {S.FirstUs, S.LastUs}};
  if (S.Records == 0) {
    // First above last lets the test in TakeOverviewFigures accept any range that starts by
    // LastMicrosecond.
    Figures.Span = {LastMicrosecond, 0};
  } else if (TimeOrderOf(S) == TTimeOrder::StepsBack) {  // the buckets' bounds then
    const auto First = std::find_if(Overview.Buckets.begin(), Overview.Buckets.end(),
                                    [](const TEnvelopeBucket& B) { return !B.Empty(); });
    const auto Index = static_cast<std::uint64_t>(First - Overview.Buckets.begin());
    // With Shift 4 and 3 buckets of 16 µs, End is 48 and the last microsecond 47; a first filled
    // bucket 1 starts at 16. Sixty-four bits give the shift room past the 32 of a time.
    const std::uint64_t End = std::uint64_t{Overview.Buckets.size()} << Overview.Shift;
    Figures.Span = {static_cast<std::uint32_t>(Index << Overview.Shift),
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(End - 1, LastMicrosecond))};
  }
  return Figures;
}

bool TakeOverviewFigures(const std::optional<TOverviewFigures>& Figures, const TTimeRange& Range,
                         std::uint32_t VelocityWindowUs, TMeasured& Out) {
  // Another window gives another peak velocity, so its figures cannot stand in.
  if (!Figures || Figures->Measured.VelocityWindowUs != VelocityWindowUs || Range.FirstUs > Figures->Span.FirstUs ||
      Range.LastUs < Figures->Span.LastUs)
    return false;
  Out.Summary = Figures->Summary;
  Out.Measurements = Figures->Measured.Figures;
  return true;
}

TEnvelopeBucket ApproximateFigures(TLiveEnvelopeColumns& Live, const TEnvelopeSnapshot& Snapshot,
                                   const TTimeRange& Range) {
  // LastUs is inclusive, the end passed here is not. One column leaves the whole range in a single
  // bucket.
  return Live.Update(Snapshot, Range.FirstUs, Range.LastUs + 1.0, 1).front();
}

void ReadAtCursors(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs) {
  const TLogFile File(Path);
  Out.AtA = RecordAtCursor(File, Readout.AUs);
  Out.AtB = RecordAtCursor(File, Readout.BUs);
  Out.VelocityAtA = VelocityAt(File, Out.AtA, VelocityWindowUs);
  Out.VelocityAtB = VelocityAt(File, Out.AtB, VelocityWindowUs);
}

bool MeasureLog(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs,
                const std::atomic<bool>* Cancel, const std::function<void(std::uint64_t, std::uint64_t)>& Progress) {
  ReadAtCursors(Path, Readout, Out, VelocityWindowUs);
  TMeasureBuilder Measure(VelocityWindowUs);
  TReadLogOptions Options;
  Options.Measure = &Measure;
  Options.Range = Readout.Range;
  Options.Order = Out.Order;
  Options.Cancel = Cancel;
  Options.Threads = 0;  // every core
  Options.Progress = Progress;
  const TReadLogResult Result = ReadLog(Path, Options);
  // The cursors' values are already in Out; the summary and measurements keep what they held.
  if (Result.Cancelled) return false;
  Out.Summary = Result.Summary;
  Out.Measurements = Measure.Result();
  return true;
}
