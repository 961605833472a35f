// The spectrum of one A/D lane of a log over a time range: read on a job, away
// from the window.
#pragma once

#include <string>

#include "logread/Spectrum.h"
#include "logread/TimeRange.h"

// Of the lane's samples in Range, at most the points the spectrum takes, spaced
// as the records between the first and the last are. Raises as reading the log does.
TSpectrum LaneSpectrum(const std::string& LogPath, const TTimeRange& Range, int Channel);
