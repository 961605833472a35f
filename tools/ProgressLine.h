// The recorder's progress: one line on a terminal, rewritten in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "acquisition/AcqState.h"

struct TProgress {
  TAcqState State = asWaiting;
  double WaitedSeconds = 0;
  std::optional<double> TimeoutSeconds;
  std::optional<std::uint32_t> SilentSeconds;  // while the device sends nothing
  std::uint32_t ElapsedMicros = 0;             // of the last logged record since the trigger
  std::uint32_t DurationMicros = 0;
  std::uint32_t Records = 0;
  std::uint64_t BytesWritten = 0;
};

// "Waiting for a change on D2: 3.2 s of 10 s", with ". The device sent no data for
// 3 s." while it is silent, then
// "1.250 s / 4 s, 1250001 records, 71.3 MB written".
std::string ProgressText(const TProgress& P);

class TProgressLine {
 public:
  // Shows nothing unless Enabled: then Out must be a terminal. One that takes no
  // escape sequences (a console of Windows before 10) has the line's old text
  // overwritten with spaces instead of erased.
  TProgressLine(std::FILE* Out, bool Enabled, bool Escapes) : FOut(Out), FEnabled(Enabled), FEscapes(Escapes) {}
  bool Enabled() const { return FEnabled; }
  void Show(const std::string& Text);
  // Takes the line away, so that the next output starts on a clean line.
  void Clear();
  // Leaves the line as it stands, for good.
  void Finish();

 private:
  std::string Erased(const std::string& Text) const;

  std::FILE* FOut;
  bool FEnabled;
  bool FEscapes;
  bool FShown = false;
  std::size_t FShownWidth = 0;  // characters
};
