#include "tools/ProgressLine.h"

#include <cstdio>

#include "control/MemoLines.h"
#include "format/CsvFormat.h"

namespace {
std::string Fixed(double Value, int Decimals) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.*f", Decimals, Value);
  return Text;
}

// Back to the start of the line, and everything after the cursor erased.
constexpr char ReturnAndErase[] = "\r\x1b[K";
}  // namespace

std::string ProgressText(const TProgress& P) {
  if (P.State == asWaiting) {
    std::string Text = "Waiting for a change on D2: " + Fixed(P.WaitedSeconds, 1) + " s";
    if (P.TimeoutSeconds) Text += " of " + FormatGeneral(*P.TimeoutSeconds) + " s";
    if (P.SilentSeconds) Text += ". " + DeviceSilentLine(*P.SilentSeconds);
    return Text;
  }
  return Fixed(P.ElapsedMicros / 1e6, 3) + " s / " + FormatGeneral(P.DurationMicros / 1e6) + " s, " +
         std::to_string(P.Records) + " records, " + Fixed(P.BytesWritten / 1e6, 1) + " MB written";
}

void TProgressLine::Show(const std::string& Text) {
  if (!FEnabled) return;
  std::fprintf(FOut, "%s%s", ReturnAndErase, Text.c_str());
  std::fflush(FOut);
  FShown = true;
}

void TProgressLine::Clear() {
  if (!FShown) return;
  std::fprintf(FOut, "%s", ReturnAndErase);
  std::fflush(FOut);
  FShown = false;
}

void TProgressLine::Finish() {
  if (!FShown) return;
  std::fprintf(FOut, "\n");
  FShown = false;
}
