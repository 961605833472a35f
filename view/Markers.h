// Named markers on the burst view's time axis, free of widgets: kept in time order,
// each named by the user or Mn, n its number in the order they were added.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TMarker {
  std::string Name;
  double TimeUs = 0;
  bool operator==(const TMarker&) const = default;
};

class TMarkers {
 public:
  // Returns the new marker's index. An empty Name takes NextName(); a name Mn
  // given, one read back say, counts as the nth, so that no later one takes it.
  std::size_t Add(std::string Name, double TimeUs);
  void Remove(std::size_t Index);
  void Clear() { *this = TMarkers(); }
  const std::vector<TMarker>& All() const { return FMarkers; }
  // The name the next unnamed marker gets.
  std::string NextName() const;

 private:
  std::vector<TMarker> FMarkers;
  std::size_t FNumber = 0;  // markers added so far
};
