// The values of a run of consecutive records of an HDF5 export, column by column, as
// the datasets hold them (little-endian), placed in the cell of the export's grid of
// records that holds them: a chunk of the compressed datasets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "format/LogRecord.h"

enum TColumnIndex { TimeUs, Volts0, Volts1, Quad, D0, D1, D2, D3, Simultaneous, ColumnCount };
// Bytes per value, in the columns' order.
inline constexpr std::array<std::size_t, ColumnCount> ColumnBytes = {8, 8, 8, 8, 1, 1, 1, 1, 1};

struct TColumnBlock {
  // Room for a cell of Capacity records.
  explicit TColumnBlock(std::size_t Capacity);

  std::uint64_t Cell = 0;
  std::size_t Begin = 0, End = 0;  // the records held, as indices in the cell
  std::array<std::unique_ptr<std::byte[]>, ColumnCount> Values;
  // A compressed chunk's columns as HDF5's filters would have written them.
  std::array<std::vector<std::byte>, ColumnCount> Filtered;

  void Set(std::size_t Index, const TLogRecord& Record);
  // Takes Other's records of the same cell beside its own.
  void Take(const TColumnBlock& Other);
  // Zeros past End up to Capacity, where HDF5 keeps a dataset's fill value.
  void ZeroFrom(std::size_t Capacity);
};
