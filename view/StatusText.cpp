/*
 * Turns the acquisition's shared state into status lines in two steps: a snapshot is read first,
 * then formatted from that copy alone. The draining variants serve the time when the log is still
 * being written out: they keep the logging lines after acquisition is done and put the remaining
 * megabytes in place of the live timestamp.
 */
#include "view/StatusText.h"

#include <charconv>
#include <cmath>

namespace {
// State is passed in rather than read again, so the choice of fields agrees with the state stored.
// The values are loaded one by one and may stem from slightly different moments.
TStatusSnapshot ReadSnapshotAs(TAcqState State) {
  TStatusSnapshot S;
  S.State = State;
  if (S.State == asWaiting || S.State == asLogging) S.LiveTimestamp = LiveTimestamp.load();
  if (S.State == asLogging) {
    S.LastTimestamp = LastTimestamp.load();
    S.ADC0 = LastADC0.load();
    S.ADC1 = LastADC1.load();
    S.QuadCount = QuadCount.load();
  }
  return S;
}
}  // namespace

TStatusSnapshot ReadStatusSnapshot() { return ReadSnapshotAs(ReadAcqState()); }

TStatusSnapshot ReadDrainingSnapshot() {
  const TAcqState State = ReadAcqState();
  // Taking asDone for asLogging gets the last values loaded and later formatted, where StatusTexts
  // would otherwise just say "Done."
  return ReadSnapshotAs(State == asDone ? asLogging : State);
}

std::string FormatVolts(double Volts, const std::string& DecimalSeparator) {
  // The only doubles that lie exactly half-way between two thousandths are the odd
  // multiples of 1/16; the formatter would take those to the even neighbour, so
  // nudge them one ulp outwards first.
  const double Sixteenths = Volts * 16;
  // 0.0625 is 1 sixteenth and becomes 0.063 instead of 0.062; -0.0625 becomes -0.063.
  if (std::fmod(Sixteenths, 2.0) == 1.0 || std::fmod(Sixteenths, 2.0) == -1.0)
    Volts = std::nextafter(Volts, Volts > 0 ? INFINITY : -INFINITY);
  // Room for the largest double in fixed notation: 309 digits, a sign, the point and three
  // decimals.
  char Buffer[400];
  const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, Volts, std::chars_format::fixed, 3);
  std::string Text(Buffer, R.ptr);
  if (const auto Point = Text.find('.'); Point != std::string::npos) Text.replace(Point, 1, DecimalSeparator);
  return Text;
}

TStatusTexts StatusTexts(const TStatusSnapshot& S, const std::string& DecimalSeparator) {
  const auto Micros = [](std::uint32_t T) { return std::to_string(T) + "\u00B5s"; };
  switch (S.State) {
    case asWaiting:
      return {"Timestamp: " + Micros(S.LiveTimestamp), {}, {}, {}, {}};
    case asLogging:
      return {"Live Timestamp: " + Micros(S.LiveTimestamp), "Parse Timestamp: " + Micros(S.LastTimestamp),
              "ADC 0: " + FormatVolts(S.ADC0, DecimalSeparator) + "V",
              "ADC 1: " + FormatVolts(S.ADC1, DecimalSeparator) + "V", "Quad: " + std::to_string(S.QuadCount)};
    case asDone:
      return {"", "Done.", "", "", ""};
  }
  // Reached in any state without a case above: all the texts stay empty.
  return {};
}

TStatusTexts DrainingStatusTexts(const TStatusSnapshot& S, const std::string& DecimalSeparator, std::size_t BytesLeft) {
  TStatusTexts Texts = StatusTexts(S, DecimalSeparator);
  Texts.LiveTimestamp = DrainProgressText(BytesLeft);
  return Texts;
}

std::string DrainProgressText(std::size_t BytesLeft) {
  // Rounded up, so that "0 MB" means that nothing is left.
  const std::size_t Megabytes = BytesLeft / 1000000 + (BytesLeft % 1000000 != 0);
  return "Writing the rest of the log: " + std::to_string(Megabytes) + " MB left";
}
