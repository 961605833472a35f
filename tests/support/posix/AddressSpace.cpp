#include "support/AddressSpace.h"

#include <sys/mman.h>

#include <new>

TReservedAddressSpace::TReservedAddressSpace(std::size_t Bytes)
    : FBase(mmap(nullptr, Bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)), FBytes(Bytes) {
  if (FBase == MAP_FAILED) throw std::bad_alloc();
}

TReservedAddressSpace::~TReservedAddressSpace() { munmap(FBase, FBytes); }
