/*
 * Turns a growing file end into overlapping ranges that trail it.
 */
#include "logging/DropBehind.h"

#include <algorithm>

std::optional<TByteRange> TDropBehind::Written(std::uint64_t End) {
  if (End < FNext) return std::nullopt;
  FNext = End + StepBytes;
  // The inner min stops the unsigned subtraction wrapping below zero.
  const TByteRange Range{std::max(FStart, FAsked - std::min(FAsked, AgainBytes)), End - KeptBytes};
  FAsked = Range.End;
  return Range;
}
