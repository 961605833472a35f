#include "platform/PageMemory.h"

#include <new>

#include <sys/mman.h>

std::byte* SystemAllocatePages(std::size_t Bytes) {
  void* P = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(P, Bytes, MADV_HUGEPAGE);  // only advice: without it the pages are merely smaller
#endif
  return static_cast<std::byte*>(P);
}

void FreePages(std::byte* P, std::size_t Bytes) { munmap(P, Bytes); }
