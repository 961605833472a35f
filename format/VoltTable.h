// The volts fields of the log preformatted for every count of a range code, so that
// the parse worker copies a fixed number of bytes per field instead of formatting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VoltSlotBytes = 24;

// The text of one count, padded; its length is in the last byte. Copying the whole
// slot needs VoltSlotBytes of room behind the write position.
struct TVoltSlot {
  char Text[VoltSlotBytes - 1];
  std::uint8_t Length;
};
static_assert(sizeof(TVoltSlot) == VoltSlotBytes);

using TVoltTable = std::array<TVoltSlot, 65536>;

// FormatGeneral(RawToVolts(Counts, RangeCode)) at index Counts. Built on the first
// call for a range code, from any thread; later calls return the same table.
const TVoltTable& VoltTable(std::uint8_t RangeCode);
