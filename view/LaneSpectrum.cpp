/*
 * Reads one channel's volts from a log's time range and hands them to AmplitudeSpectrum with their
 * mean spacing.
 */
#include "view/LaneSpectrum.h"

#include <vector>

#include "logread/LogFile.h"
#include "logread/TimeSearch.h"

TSpectrum LaneSpectrum(const std::string& LogPath, const TTimeRange& Range, int Channel) {
  const TLogFile File(LogPath);
  const TRecordRange Read = ReadRange(File, Range.FirstUs, Range.LastUs, MaxSpectrumPoints);
  std::vector<double> Samples;
  Samples.reserve(Read.Records.size());
  for (const TLogRecord& R : Read.Records) Samples.push_back(R.Volts[Channel]);
  // Five records from 100 to 500 µs have four gaps, so 100 µs each; fewer than two records have
  // none, and 1 avoids dividing by zero.
  const double SampleUs =
      Samples.size() > 1 ? double(Read.Records.back().TimeUs - Read.Records.front().TimeUs) / (Samples.size() - 1) : 1;
  return AmplitudeSpectrum(Samples, SampleUs);
}
