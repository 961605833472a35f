#include "logread/LiveColumns.h"

#include <algorithm>

namespace {
// Folds the buckets of Step into each column from Step.Open on, Add(Column, Bucket):
// into Final those before Step.Final, and Columns[C] is Final[C] with the rest. The
// buckets meet a column in the order the full computation folds them.
template <class TColumn, class TAdd>
void FoldColumns(const TEnvelopeSnapshot& S, const TLiveStep& Step, std::vector<TColumn>& Final,
                 std::vector<TColumn>& Columns, TAdd Add) {
  const TLiveKey& K = Step.Key;
  if (Step.Restart) {
    Final.assign(K.Count, TColumn());
    Columns.assign(K.Count, TColumn());
  }
  for (std::size_t C = Step.Open; C < K.Count; ++C) {
    const auto [First, End] = S.ColumnBuckets(K.FromUs, K.ToUs, K.Count, C);
    if (First >= S.Buckets.size()) break;  // past the latest bucket: empty, and so are those after it
    for (std::size_t B = std::max(First, Step.Resume); B < std::min(End, Step.Final); ++B) Add(Final[C], B);
    Columns[C] = Final[C];
    for (std::size_t B = std::max(First, Step.Final); B < End; ++B) Add(Columns[C], B);
  }
}
}  // namespace

TLiveStep TLiveRange::Next(const TEnvelopeSnapshot& S, const TLiveKey& Key) {
  TLiveStep Step{Key};
  const std::size_t Buckets = S.Buckets.size();
  if (Key.Count == 0 || !(Key.ToUs > Key.FromUs)) {
    // No columns to fold: all of them empty.
    Step.Open = Key.Count;
    FFolded = {};
    return Step;
  }
  const std::optional<std::size_t> Changed = S.Changes.Since(FFolded);
  Step.Restart = !(Key == FKey) || !Changed || *Changed < FFinal;
  if (Step.Restart) {
    FOpen = 0;
    FFinal = S.ColumnBuckets(Key.FromUs, Key.ToUs, Key.Count, 0).first;
  }
  // The latest bucket grows until a later one comes.
  Step.Final = Buckets > 0 ? Buckets - 1 : 0;
  Step.Resume = std::min(FFinal, Step.Final);
  Step.Open = FOpen;
  Step.End = S.ColumnBuckets(Key.FromUs, Key.ToUs, Key.Count, Key.Count - 1).second;
  // A column ending before the latest bucket is done (its end is not cut at the last).
  while (Buckets > 0 && FOpen < Key.Count &&
         S.ColumnBuckets(Key.FromUs, Key.ToUs, Key.Count, FOpen).second <= Step.Final)
    ++FOpen;
  FKey = Key;
  FFolded = {S.Changes.Latest().Envelope, S.Version};
  FFinal = Step.Final;
  return Step;
}

const std::vector<TEnvelopeBucket>& TLiveEnvelopeColumns::Update(const TEnvelopeSnapshot& S, double FromUs, double ToUs,
                                                                 std::size_t Count) {
  const TLiveStep Step = FRange.Next(S, {FromUs, ToUs, Count, 0, S.Shift});
  FoldColumns(S, Step, FFinal, FColumns, [&S](TEnvelopeBucket& Column, std::size_t B) { Column.Merge(S.Buckets[B]); });
  return FColumns;
}

const TVelocityColumns& TLiveVelocityColumns::Update(const TEnvelopeSnapshot& S, std::uint32_t WindowUs, double FromUs,
                                                     double ToUs, std::size_t Count) {
  const TLiveStep Step = FRange.Next(S, {FromUs, ToUs, Count, WindowUs, S.Shift});
  const std::vector<double> Velocities = BucketVelocities(S, WindowUs, Step.Resume, Step.End);
  FoldColumns(S, Step, FFinal, FColumns,
              [&](TVelocitySpan& Column, std::size_t B) { Column.Add(Velocities[B - Step.Resume]); });
  return FColumns;
}
