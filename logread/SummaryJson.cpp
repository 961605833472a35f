#include "logread/SummaryJson.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <ostream>

#include "logread/LogReader.h"

namespace {

// The shortest text that reads back as the same double; null for a value that does
// not exist (a mean nothing kept the sum for) or cannot be told in JSON.
std::string Number(double Value) {
  if (!std::isfinite(Value)) return "null";
  char Text[32];
  return std::string(Text, std::to_chars(Text, Text + sizeof Text, Value).ptr);
}

std::string Lanes(const TLogSummary& Summary) {
  if (Summary.Records == 0) return "{}";
  std::string Out = "{";
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
    const TLaneSummary& L = Summary.Lanes[Lane];
    if (Lane > 0) Out += ',';
    // The names are plain ASCII without quotes or backslashes: no escaping needed.
    Out += '"';
    Out += LaneNames[Lane];
    Out += "\":{\"min\":" + Number(L.Min) + ",\"max\":" + Number(L.Max) + ",\"mean\":" + Number(L.Mean) + '}';
  }
  return Out + '}';
}

}  // namespace

std::string SummaryJson(const TLogSummary& S) {
  const bool Any = S.Records > 0;
  return "{\"records\":" + std::to_string(S.Records) + ",\"first_us\":" + (Any ? std::to_string(S.FirstUs) : "null") +
         ",\"last_us\":" + (Any ? std::to_string(S.LastUs) : "null") + ",\"gaps\":" + std::to_string(S.Gaps) +
         ",\"largest_gap_us\":" + std::to_string(S.LargestGapUs) + ",\"simultaneous\":" + std::to_string(S.Simultaneous) +
         ",\"lanes\":" + Lanes(S) + '}';
}

int PrintLogSummary(const std::string& Path, std::ostream& Out, std::ostream& Err) {
  try {
    TReadLogOptions Options;
    Options.Threads = 0;  // every core
    Out << SummaryJson(ReadLog(Path, Options).Summary) << '\n' << std::flush;
    if (Out) return 0;
    Err << "Cannot write the summary\n";
    return 1;
  } catch (const std::exception& E) {
    Err << E.what() << '\n' << std::flush;
    return 1;
  }
}
