#include "view/Markers.h"

#include <algorithm>
#include <charconv>

namespace {
// n of a name Mn, 0 for any other.
std::size_t NumberOf(const std::string& Name) {
  std::size_t Number = 0;
  if (Name.size() < 2 || Name[0] != 'M') return 0;
  const auto [End, Error] = std::from_chars(Name.data() + 1, Name.data() + Name.size(), Number);
  return Error == std::errc() && End == Name.data() + Name.size() ? Number : 0;
}
}  // namespace

std::size_t TMarkers::Add(std::string Name, double TimeUs) {
  if (Name.empty()) Name = NextName();
  FNumber = std::max(FNumber + 1, NumberOf(Name));
  // After those at the same time: markers keep the order they were added in.
  const auto At = std::upper_bound(FMarkers.begin(), FMarkers.end(), TimeUs,
                                   [](double T, const TMarker& M) { return T < M.TimeUs; });
  const auto Inserted = FMarkers.insert(At, {std::move(Name), TimeUs});
  return static_cast<std::size_t>(Inserted - FMarkers.begin());
}

void TMarkers::Remove(std::size_t Index) {
  if (Index < FMarkers.size()) FMarkers.erase(FMarkers.begin() + static_cast<std::ptrdiff_t>(Index));
}

std::string TMarkers::NextName() const {
  std::string Name = "M";
  return Name.append(std::to_string(FNumber + 1));
}
