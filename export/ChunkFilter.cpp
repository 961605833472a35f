#include "export/ChunkFilter.h"

#include <zlib.h>

#include <new>

void ShuffleDeflate(const std::byte* Values, std::size_t Count, std::size_t ValueBytes, int Level,
                    std::vector<std::byte>& Out) {
  const std::size_t Bytes = Count * ValueBytes;
  std::vector<std::byte> Shuffled;
  // One byte a value is left as it is, as HDF5's shuffle leaves it.
  if (ValueBytes > 1 && Count > 1) {
    Shuffled.resize(Bytes);
    for (std::size_t I = 0; I < Count; ++I)
      for (std::size_t B = 0; B < ValueBytes; ++B) Shuffled[B * Count + I] = Values[I * ValueBytes + B];
    Values = Shuffled.data();
  }
  uLongf Size = compressBound(static_cast<uLong>(Bytes));
  Out.resize(Size);
  const int Status = compress2(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(Values),
                               static_cast<uLong>(Bytes), Level);
  // With room for compressBound's bytes, compress2 fails only for want of memory.
  if (Status != Z_OK) throw std::bad_alloc();
  Out.resize(Size);
}
