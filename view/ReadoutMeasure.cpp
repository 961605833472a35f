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
  return (static_cast<double>(R->Quad) - Before->Quad) * 1e6 / W;
}
}  // namespace

TEnvelopeBucket ApproximateFigures(TLiveEnvelopeColumns& Live, const TEnvelopeSnapshot& Snapshot,
                                   const TTimeRange& Range) {
  return Live.Update(Snapshot, Range.FirstUs, Range.LastUs + 1.0, 1).front();
}

bool MeasureLog(const std::string& Path, const TReadout& Readout, TMeasured& Out, std::uint32_t VelocityWindowUs,
                const std::atomic<bool>* Cancel, const std::function<void(std::uint64_t, std::uint64_t)>& Progress) {
  const TLogFile File(Path);
  Out.AtA = RecordAtCursor(File, Readout.AUs);
  Out.AtB = RecordAtCursor(File, Readout.BUs);
  Out.VelocityAtA = VelocityAt(File, Out.AtA, VelocityWindowUs);
  Out.VelocityAtB = VelocityAt(File, Out.AtB, VelocityWindowUs);
  TMeasureBuilder Measure(VelocityWindowUs);
  TReadLogOptions Options;
  Options.Measure = &Measure;
  Options.Range = Readout.Range;
  Options.Order = Out.Order;
  Options.Cancel = Cancel;
  Options.Threads = 0;  // every core
  Options.Progress = Progress;
  const TReadLogResult Result = ReadLog(Path, Options);
  if (Result.Cancelled) return false;
  Out.Summary = Result.Summary;
  Out.Measurements = Measure.Result();
  return true;
}
