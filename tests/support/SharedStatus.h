// The shared acquisition state set to what a status snapshot holds, as a burst would
// leave it for the window to read.
#pragma once

#include "acquisition/AcqState.h"
#include "view/StatusText.h"

inline void SetSharedStatus(const TStatusSnapshot& S) {
  AcqState = S.State;
  LiveTimestamp = S.LiveTimestamp;
  LastTimestamp = S.LastTimestamp;
  LastADC0 = S.ADC0;
  LastADC1 = S.ADC1;
  QuadCount = S.QuadCount;
}
