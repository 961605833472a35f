// HDF5's shuffle and deflate filters, as HDF5 applies them to a chunk before it writes
// it: here on the cores that parse, where HDF5 would run them on one.
#pragma once

#include <cstddef>
#include <vector>

// Count values of ValueBytes each at Values, shuffled (each value's first bytes, then
// its second bytes, ...) and deflated at Level into Out, a zlib stream.
void ShuffleDeflate(const std::byte* Values, std::size_t Count, std::size_t ValueBytes, int Level,
                    std::vector<std::byte>& Out);
