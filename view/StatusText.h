// The status labels' texts from one reading of the shared acquisition state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "acquisition/AcqState.h"

// What the display reads for one refresh: the state, then only what that state shows.
struct TStatusSnapshot {
  TAcqState State = asWaiting;
  std::uint32_t LiveTimestamp = 0;
  std::uint32_t LastTimestamp = 0;
  double ADC0 = 0.0;
  double ADC1 = 0.0;
  std::int32_t QuadCount = 0;
};

// Reads AcqState once, then each variable its state shows, once.
TStatusSnapshot ReadStatusSnapshot();

// A label's new text (UTF-8), or nothing to leave the label as it is.
using TLabelText = std::optional<std::string>;

struct TStatusTexts {
  TLabelText LiveTimestamp, Timestamp, ADC0, ADC1, Quad;
};

TStatusTexts StatusTexts(const TStatusSnapshot& S, const std::string& DecimalSeparator);

// While the rest is written after a stop, "Done." waits for the end of the stop
// sequence, lest the log look complete before it is: a burst that the parse worker
// has found done reads as logging, with its last logged values.
TStatusSnapshot ReadDrainingSnapshot();
// The texts of the state, with how much is left in the top label.
TStatusTexts DrainingStatusTexts(const TStatusSnapshot& S, const std::string& DecimalSeparator, std::size_t BytesLeft);
// "Writing the rest of the log: N MB left", N rounded up.
std::string DrainProgressText(std::size_t BytesLeft);

// Three decimals, halves away from zero, with the given separator.
std::string FormatVolts(double Volts, const std::string& DecimalSeparator);
