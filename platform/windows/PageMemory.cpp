#include "platform/PageMemory.h"

#include <new>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Large pages need a privilege that users seldom hold: plain pages.
std::byte* SystemAllocatePages(std::size_t Bytes) {
  void* P = VirtualAlloc(nullptr, Bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!P) throw std::bad_alloc();
  return static_cast<std::byte*>(P);
}

void FreePages(std::byte* P, std::size_t) { VirtualFree(P, 0, MEM_RELEASE); }
