// What the system's cache holds of a file, for tests of writes that should leave
// it out.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// How many of the pages of [Offset, Offset + Count) the cache holds.
inline std::size_t ResidentPages(int Fd, std::size_t Offset, std::size_t Count) {
  void* Map = mmap(nullptr, Offset + Count, PROT_READ, MAP_SHARED, Fd, 0);
  if (Map == MAP_FAILED) return SIZE_MAX;
  const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> In((Offset + Count) / Page);
  const int Done = mincore(Map, Offset + Count, In.data());
  munmap(Map, Offset + Count);
  if (Done != 0) return SIZE_MAX;
  std::size_t Resident = 0;
  for (std::size_t K = Offset / Page; K < In.size(); ++K) Resident += In[K] & 1;
  return Resident;
}
