// What the user made of a log in the burst view, kept in a small JSON file between
// runs: the markers, cursors A and B and the visible range, with the log's size and
// hash to tell whether the file belongs to the log found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/Markers.h"

struct TKeptWork {
  std::vector<TMarker> Markers;                      // in time order
  std::optional<double> CursorA, CursorB;            // µs from the trigger
  std::optional<std::pair<double, double>> RangeUs;  // begin and end; none: the whole log

  bool Empty() const { return Markers.empty() && !CursorA && !CursorB && !RangeUs; }
  bool operator==(const TKeptWork&) const = default;
};

// The log a file of kept work was written for.
struct TKeptLog {
  std::string Name;  // its file name then, for whoever reads the file
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;  // of its first and last 64 KiB, as TLogKey has it
};

struct TKeptFile {
  TKeptLog Log;
  TKeptWork Work;
};

std::string KeptWorkJson(const TKeptFile& File);
// A log's hash as the file writes it: 16 hexadecimal digits.
std::string KeptHashText(std::uint64_t Hash);
// None for text that is not such a file: not JSON, another format or version, a
// key of the wrong kind, a time that is not finite, a range that ends before it
// begins. Members it does not know are passed over.
std::optional<TKeptFile> ParseKeptWork(const std::string& Text);
