// Whether a log's time column ever steps back, which decides how the lines of a
// range are found: by bisection where it never does, by reading every line where it
// does, since a step back can bring lines into the range from anywhere in the log.
#pragma once

#include <cstdint>
#include <optional>

struct TLogSummary;
class TLogFile;

enum class TTimeOrder {
  Unknown,    // not known before the log is read
  Monotonic,  // no line's time is before the previous line's
  StepsBack,  // some line's is
};

// The order the summary of the whole log shows.
TTimeOrder TimeOrderOf(const TLogSummary& Summary);

// What a look at the times of consecutive lines found. It ends at the first step
// back, or at a line that does not start with a time: what follows that one is left
// to the search and the reading, which report it.
struct TTimeLook {
  bool StepsBack = false;
  bool Stopped = false;                          // at a line without a time
  std::optional<std::uint32_t> FirstUs, LastUs;  // of the lines looked at

  // Takes in the look at the lines that follow these.
  void Append(const TTimeLook& Later);
  TTimeOrder Order() const { return StepsBack ? TTimeOrder::StepsBack : TTimeOrder::Monotonic; }
};

// Looks at the lines in [Begin, End), which starts at a line.
TTimeLook LookAtTimes(const TLogFile& File, std::uint64_t Begin, std::uint64_t End);
