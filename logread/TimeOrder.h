// Whether a log's time column ever steps back, which decides how the lines of a
// range are found: by bisection where it never does, by reading every line where it
// does, since a step back can bring lines into the range from anywhere in the log.
#pragma once

struct TLogSummary;
class TLogFile;

enum class TTimeOrder {
  Unknown,    // not known before the log is read
  Monotonic,  // no line's time is before the previous line's
  StepsBack,  // some line's is
};

// The order the summary of the whole log shows.
TTimeOrder TimeOrderOf(const TLogSummary& Summary);

// Reads the time of every line until one steps back. A line that does not start with
// a time ends the look as Monotonic: the search and the reading report it as before.
TTimeOrder ReadTimeOrder(const TLogFile& File);
