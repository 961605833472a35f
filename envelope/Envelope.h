// The min/max envelope of a burst's lanes over time, in constant memory whatever the
// burst's length: buckets of 2^Shift microseconds since the trigger that merge
// pairwise, doubling their width, when the burst outgrows them. One producer merges
// what it gathered under a short lock; any thread takes snapshots meanwhile.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "format/LogRecord.h"
#include "envelope/CompensatedSum.h"
#include "envelope/LogSummary.h"
#include "envelope/ChangeHistory.h"
#include "envelope/Measurements.h"

// Volts as a bucket keeps them: beyond a float's range at its edge rather than as
// infinities.
inline float BucketVolts(double Volts) {
  constexpr double Largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(Volts, -Largest, Largest));
}

struct TEnvelopeBucket {
  std::uint32_t Records = 0;  // 0: an empty bucket, whose ranges mean nothing
  std::uint32_t Simultaneous = 0;
  // A float holds every volts value the tool writes exactly (at most 21 significant
  // bits for any range code), and halves the envelope.
  float VoltsMin[2] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  float VoltsMax[2] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  std::int32_t QuadMin = std::numeric_limits<std::int32_t>::max();
  std::int32_t QuadMax = std::numeric_limits<std::int32_t>::min();
  std::uint8_t BitsAnd = 0xF;  // the digital lanes' minimum, D0 in bit 0
  std::uint8_t BitsOr = 0;     // and their maximum
  // The bucket's latest record: the counts and times at the buckets' ends give the
  // count's velocity without a look at every record.
  std::uint32_t LastUs = 0;
  std::int32_t LastQuad = 0;

  bool Empty() const { return Records == 0; }
  double Min(TLane Lane) const;
  double Max(TLane Lane) const;
  void Merge(const TEnvelopeBucket& Other);
  bool operator==(const TEnvelopeBucket&) const = default;
};

// Running totals of a burst, from which its summary follows.
struct TEnvelopeTotals : TLogCounts {
  // Min and Max are valid when Records > 0. A producer that keeps no sums leaves
  // NaN in Sum, and the means are NaN then (the parse worker's, for speed: its
  // measurements bring the sums, see SetMeasured).
  std::array<double, LaneCount> Min{}, Max{};
  std::array<TCompensatedSum, LaneCount> Sum{};

  // A line whose time is not the previous line's + 1; StepUs is the difference: a
  // step back below 0, a gap otherwise.
  void AddStep(std::int64_t StepUs) {
    if (StepUs < 0) {
      ++StepsBack;
      LargestStepBackUs = std::max(LargestStepBackUs, -StepUs);
    } else {
      ++Gaps;
      LargestGapUs = std::max(LargestGapUs, StepUs);
    }
  }
  void Merge(const TEnvelopeTotals& Later);
  TLogSummary Summary() const;
};

struct TEnvelopeSnapshot {
  std::uint32_t Shift = 0;    // buckets are 2^Shift µs wide
  std::uint64_t Version = 0;  // the envelope's version it shows
  // Buckets[I] holds the records whose time lies in [I << Shift, (I + 1) << Shift),
  // up to the bucket of the latest time; buckets without a record are Empty().
  std::vector<TEnvelopeBucket> Buckets;
  TLogSummary Summary;
  // Those of all the lines in the buckets; none when their producer kept none.
  std::optional<TWholeMeasurements> Measured;
  // The refreshes' steps, set by TEnvelope::Refresh, the only way a snapshot should
  // change once taken.
  TChangeHistory Changes;

  std::uint32_t BucketWidthUs() const { return std::uint32_t{1} << Shift; }
  // Count columns splitting [FromUs, ToUs) evenly, each the merge of the buckets that
  // overlap it (so a column narrower than a bucket repeats that bucket).
  std::vector<TEnvelopeBucket> Columns(double FromUs, double ToUs, std::size_t Count) const;
  // The buckets [first, end) that overlap column C of Columns(FromUs, ToUs, Count).
  std::pair<std::size_t, std::size_t> ColumnBuckets(double FromUs, double ToUs, std::size_t Count, std::size_t C) const;
};

// What a producer gathered since it last merged: buckets at its own shift, in any
// order and possibly repeated, and the totals of its records.
struct TEnvelopeBatch {
  // A producer merges once it holds this many buckets: bounds its memory.
  static constexpr std::size_t MaxBuckets = 4096;

  std::uint32_t Shift = 0;
  std::vector<std::pair<std::uint32_t, TEnvelopeBucket>> Buckets;  // (index at Shift, bucket)
  TEnvelopeTotals Totals;

  bool Full() const { return Buckets.size() >= MaxBuckets; }
  void Add(std::uint32_t Index, const TEnvelopeBucket& Bucket, const TEnvelopeTotals& BucketTotals) {
    Buckets.emplace_back(Index, Bucket);
    Totals.Merge(BucketTotals);
  }
};

class TEnvelope {
 public:
  // 2^18 buckets of 44 bytes: 11 MiB at most. A 134 s burst gets 512 µs buckets.
  static constexpr std::size_t MaxBuckets = std::size_t{1} << 18;

  TEnvelopeSnapshot Snapshot() const;
  // Brings a snapshot of this envelope up to date, copying only the buckets changed
  // since it was taken while that is known (the latest merges at the same width);
  // all of them otherwise.
  void Refresh(TEnvelopeSnapshot& Snapshot) const;
  TLogSummary Summary() const;
  // Changes with every merge, so that a reader snapshots again only when needed.
  std::uint64_t Version() const { return FVersion.load(std::memory_order_acquire); }
  // The shift the next batch should use (it may still be coarsened by the merge).
  std::uint32_t Shift() const;

  // Producer side, one producer at a time: merges Batch and empties it, ready for
  // the next one at the envelope's shift.
  void Merge(TEnvelopeBatch& Batch);
  // The measurements of the lines merged so far, or of fewer of them while their
  // producer catches up (their count of records tells), with the sums of each lane
  // over the same lines: the means of a producer whose merges keep none.
  void SetMeasured(const TWholeMeasurements& Measured, const std::array<TCompensatedSum, LaneCount>& Sums);
  // Merges another envelope of the records that follow this one's (a part of a log
  // read on its own), at rest meanwhile. Measurements are not joined here: their
  // builders are.
  void Append(const TEnvelope& Later);
  // A producer that knows the last time to come (a log read back) starts with the
  // buckets it will end with, instead of merging its way to them; at most Buckets of
  // them for one that wants little more than the summary (fewer and longer runs).
  void ExpectLastTime(std::uint32_t LastUs, std::size_t Buckets = MaxBuckets);

 private:
  static std::uint64_t NewId();
  void Widen(std::uint32_t NewShift);
  // Under the lock: the totals' summary, its means from the measured sums once these
  // are of the same lines.
  TLogSummary CurrentSummary() const;
  // A new version, whose merge changed the buckets from From on.
  void Changed(std::size_t From);

  // Tells a snapshot taken of this envelope from one of another.
  const std::uint64_t FId = NewId();
  mutable std::mutex FMutex;
  std::uint32_t FShift = 0;
  std::vector<TEnvelopeBucket> FBuckets;
  TEnvelopeTotals FTotals;
  std::optional<TWholeMeasurements> FMeasured;
  std::array<TCompensatedSum, LaneCount> FMeasuredSums{};
  std::atomic<std::uint64_t> FVersion{0};
  TChangeHistory FChanges{FId};  // which buckets each merge changed
};
