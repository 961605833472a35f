#include "logread/EdgeSearch.h"

#include <limits>
#include <vector>

#include "envelope/Envelope.h"
#include "logread/TimeSearch.h"

namespace {

bool Constant(const TEnvelopeBucket& B, TLane Lane) { return B.Min(Lane) == B.Max(Lane); }

// Whether bucket I may hold a change: the lane moves inside it, or it and the last
// bucket before it with records may hold different values.
bool MayChange(const std::vector<TEnvelopeBucket>& Buckets, std::size_t I, TEdgeLane Lane) {
  const TEnvelopeBucket& B = Buckets[I];
  if (B.Empty()) return false;
  if (!Lane) return B.Simultaneous > 0;
  if (!Constant(B, *Lane)) return true;
  for (std::size_t K = I; K-- > 0;)
    if (!Buckets[K].Empty()) return !Constant(Buckets[K], *Lane) || Buckets[K].Min(*Lane) != B.Min(*Lane);
  return false;  // the first line is no change
}

// Before: the line before R, when there is one.
bool IsEdge(const TLogRecord* Before, const TLogRecord& R, TEdgeLane Lane) {
  if (!Lane) return R.Simultaneous;
  return Before && Before->Value(*Lane) != R.Value(*Lane);
}

// The changes among the lines of [FirstUs, LastUs], first to last.
std::vector<std::uint32_t> EdgesIn(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, TEdgeLane Lane) {
  const std::optional<TLogRecord> Earlier = FirstUs > 0 ? RecordAt(File, FirstUs - 1) : std::nullopt;
  // RecordAt gives the first line when none is earlier: that one has no line before it.
  const TLogRecord* Before = Earlier && Earlier->TimeUs < FirstUs ? &*Earlier : nullptr;
  const std::vector<TLogRecord> Records =
      ReadRange(File, FirstUs, LastUs, std::numeric_limits<std::size_t>::max()).Records;
  std::vector<std::uint32_t> Edges;
  for (const TLogRecord& R : Records) {
    if (IsEdge(Before, R, Lane)) Edges.push_back(R.TimeUs);
    Before = &R;
  }
  return Edges;
}

}  // namespace

std::optional<std::uint32_t> FindEdge(const TLogFile& File, const TEnvelopeSnapshot& Envelope, TEdgeLane Lane,
                                      std::uint32_t TimeUs, int Direction) {
  const std::vector<TEnvelopeBucket>& Buckets = Envelope.Buckets;
  const std::size_t Here = TimeUs >> Envelope.Shift;
  const auto Search = [&](std::size_t I) -> std::optional<std::uint32_t> {
    if (!MayChange(Buckets, I, Lane)) return std::nullopt;
    const std::uint64_t Begin = std::uint64_t{I} << Envelope.Shift;
    const std::uint64_t Last = Begin + Envelope.BucketWidthUs() - 1;
    if (Direction > 0) {
      if (Last <= TimeUs) return std::nullopt;
      const auto Edges = EdgesIn(File, static_cast<std::uint32_t>(std::max<std::uint64_t>(Begin, TimeUs + 1ull)),
                                 static_cast<std::uint32_t>(Last), Lane);
      return Edges.empty() ? std::nullopt : std::optional(Edges.front());
    }
    if (Begin >= TimeUs) return std::nullopt;
    const auto Edges = EdgesIn(File, static_cast<std::uint32_t>(Begin),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(Last, TimeUs - 1ull)), Lane);
    return Edges.empty() ? std::nullopt : std::optional(Edges.back());
  };
  if (Direction > 0) {
    for (std::size_t I = Here; I < Buckets.size(); ++I)
      if (const auto Found = Search(I)) return Found;
  } else {
    for (std::size_t I = std::min(Here + 1, Buckets.size()); I-- > 0;)
      if (const auto Found = Search(I)) return Found;
  }
  return std::nullopt;
}
