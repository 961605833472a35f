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

// The characters of UTF-8 Text: every byte but a continuation byte starts one.
std::size_t Width(const std::string& Text) {
  std::size_t Characters = 0;
  for (const char C : Text) Characters += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  return Characters;
}
}  // namespace

// Text from the start of the line, with nothing of the old text left after it.
std::string TProgressLine::Erased(const std::string& Text) const {
  if (FEscapes) return ReturnAndErase + Text;
  const std::size_t Covered = Width(Text);
  std::string Line = "\r" + Text;
  if (Covered < FShownWidth) Line.append(FShownWidth - Covered, ' ').append("\r").append(Text);
  return Line;
}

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
  std::fputs(Erased(Text).c_str(), FOut);
  std::fflush(FOut);
  FShown = true;
  FShownWidth = Width(Text);
}

void TProgressLine::Clear() {
  if (!FShown) return;
  std::fputs(Erased("").c_str(), FOut);
  std::fflush(FOut);
  FShown = false;
  FShownWidth = 0;
}

void TProgressLine::Finish() {
  if (!FShown) return;
  std::fprintf(FOut, "\n");
  std::fflush(FOut);
  FShown = false;
  FShownWidth = 0;
}
