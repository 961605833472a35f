#include "logread/EdgeSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "envelope/Envelope.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/LogStreams.h"

namespace {

double Value(const TCsvLine& L, TLane Lane) {
  switch (Lane) {
    case TLane::ADC0:
      return L.Volts[0];
    case TLane::ADC1:
      return L.Volts[1];
    case TLane::Quad:
      return L.Quad;
    default:
      return (L.Bits >> (static_cast<int>(Lane) - static_cast<int>(TLane::D0))) & 1;
  }
}

bool IsEdge(const std::vector<TCsvLine>& All, std::size_t I, TEdgeLane Lane) {
  if (!Lane) return All[I].Simultaneous;
  return I > 0 && Value(All[I - 1], *Lane) != Value(All[I], *Lane);
}

// The times of a lane's changes, by a walk over every line.
std::vector<std::uint32_t> EdgeTimes(const std::vector<TCsvLine>& All, TEdgeLane Lane) {
  std::vector<std::uint32_t> Times;
  for (std::size_t I = 0; I < All.size(); ++I)
    if (IsEdge(All, I, Lane)) Times.push_back(All[I].TimeUs);
  return Times;
}

// The first change after TimeUs, or the last one before it.
std::optional<std::uint32_t> Expected(const std::vector<std::uint32_t>& Edges, std::uint32_t TimeUs, int Direction) {
  if (Direction > 0) {
    const auto After = std::upper_bound(Edges.begin(), Edges.end(), TimeUs);
    if (After != Edges.end()) return *After;
  } else {
    const auto From = std::lower_bound(Edges.begin(), Edges.end(), TimeUs);
    if (From != Edges.begin()) return *std::prev(From);
  }
  return std::nullopt;
}

// Two logs: one whose envelope has a bucket a microsecond, one that spans 3 s, so
// that its buckets hold many lines and a change may sit at a bucket's first line.
// D2 never changes; D3 toggles every 100 lines; the count and A/B move at random.
TEST(EdgeSearch, FindsTheSameChangesAsAWalk) {
  TTempDir Dir;
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> Steps[] = {{{5000, 40}}, {{5000, 40}, {20000, 3000000}}};
  for (std::size_t Log = 0; Log < std::size(Steps); ++Log) {
    const std::string Path = Dir / ("log" + std::to_string(Log) + ".csv");
    const std::vector<TCsvLine> All = CsvLines(ReplayLog(Path, RandomStream(30000, 1000, 7, Steps[Log])));
    TEnvelope Envelope;
    TReadLogOptions Options;
    Options.Envelope = &Envelope;
    ReadLog(Path, Options);
    const TEnvelopeSnapshot Snapshot = Envelope.Snapshot();
    EXPECT_EQ(Log == 0 ? 0u : 4u, Snapshot.Shift) << Log;
    const TLogFile File(Path);
    std::vector<std::uint32_t> Times = {0, All.front().TimeUs, All.back().TimeUs, All.back().TimeUs + 1000};
    for (std::size_t I = 0; I < All.size(); I += 197) Times.insert(Times.end(), {All[I].TimeUs - 1, All[I].TimeUs});
    const TEdgeLane Lanes[] = {TLane::ADC0, TLane::Quad, TLane::D0, TLane::D2, TLane::D3, std::nullopt};
    for (const TEdgeLane Lane : Lanes) {
      const std::vector<std::uint32_t> Edges = EdgeTimes(All, Lane);
      ASSERT_TRUE(std::is_sorted(Edges.begin(), Edges.end()));
      for (const std::uint32_t TimeUs : Times)
        for (const int Direction : {1, -1})
          ASSERT_EQ(Expected(Edges, TimeUs, Direction), FindEdge(File, Snapshot, Lane, TimeUs, Direction))
              << "log " << Log << ", lane " << (Lane ? LaneNames[static_cast<std::size_t>(*Lane)] : "A/B") << ", from "
              << TimeUs << ", direction " << Direction;
    }
  }
}

}  // namespace
