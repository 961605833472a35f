// Memory straight from the system in whole pages, for large buffers that come and go
// in bulk: kept out of the heap, and backed by huge pages where the system offers
// them, so that filling it faults once per 2 MiB rather than once per 4 KiB.
#pragma once

#include <cstddef>

using TPageAllocator = std::byte* (*)(std::size_t Bytes);

// The system's allocation. Raises std::bad_alloc when the system refuses.
std::byte* SystemAllocatePages(std::size_t Bytes);

// Where AllocatePages goes (the system's by default; null restores it). Tests put one
// in its place that fails, as a machine out of memory would.
void SetPageAllocator(TPageAllocator Allocator);
std::byte* AllocatePages(std::size_t Bytes);

// P and Bytes as the system's allocation took and returned them.
void FreePages(std::byte* P, std::size_t Bytes);
