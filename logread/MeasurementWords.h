// Measurements as a fixed row of 64-bit words, as a cache entry keeps them: each
// figure in words of its own and no byte left unwritten; an optional figure is a
// word that says whether it is there, then its value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "envelope/Measurements.h"

inline constexpr std::size_t MeasurementWordCount = 70;
using TMeasurementWords = std::array<std::uint64_t, MeasurementWordCount>;

TMeasurementWords MeasurementWords(const TWholeMeasurements& M);
// None when the words are not ones MeasurementWords writes.
std::optional<TWholeMeasurements> MeasurementsFromWords(const TMeasurementWords& Words);
