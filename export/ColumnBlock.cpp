/*
 * Keeps each column as raw bytes in which the value at an index starts at that index times the
 * column's width, so whole runs can be copied or zeroed whatever their type. Begin and End are
 * left to the caller throughout.
 */
#include "export/ColumnBlock.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the datasets are little-endian, as the values in memory");

namespace {

template <typename TValue>
void Put(std::byte* Column, std::size_t Index, TValue Value) {
  std::memcpy(Column + Index * sizeof Value, &Value, sizeof Value);
}

}  // namespace

TColumnBlock::TColumnBlock(std::size_t Capacity) {
  // Left uninitialised: a slot means nothing until it is written.
  for (std::size_t C = 0; C < ColumnCount; ++C)
    Values[C] = std::make_unique_for_overwrite<std::byte[]>(Capacity * ColumnBytes[C]);
}

void TColumnBlock::Set(std::size_t Index, const TLogRecord& R) {
  // The type named here fixes the width stored, which must equal the column's ColumnBytes: index 3
  // fills bytes 24 to 31.
  Put<std::int64_t>(Values[TimeUs].get(), Index, R.TimeUs);
  Put(Values[Volts0].get(), Index, R.Volts[0]);
  Put(Values[Volts1].get(), Index, R.Volts[1]);
  Put<std::int64_t>(Values[Quad].get(), Index, R.Quad);
  for (int D = 0; D < 4; ++D) Put<std::uint8_t>(Values[D0 + D].get(), Index, (R.Bits >> D) & 1);
  Put<std::uint8_t>(Values[Simultaneous].get(), Index, R.Simultaneous);
}

void TColumnBlock::Take(const TColumnBlock& Other) {
  // Records keep their indices, so Other's range must not overlap this block's own.
  for (std::size_t C = 0; C < ColumnCount; ++C)
    std::memcpy(Values[C].get() + Other.Begin * ColumnBytes[C], Other.Values[C].get() + Other.Begin * ColumnBytes[C],
                (Other.End - Other.Begin) * ColumnBytes[C]);
}

void TColumnBlock::ZeroFrom(std::size_t Capacity) {
  // Needs End <= Capacity, or the unsigned difference wraps.
  for (std::size_t C = 0; C < ColumnCount; ++C)
    std::memset(Values[C].get() + End * ColumnBytes[C], 0, (Capacity - End) * ColumnBytes[C]);
}
