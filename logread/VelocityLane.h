// The velocity lane: the quadrature count's velocity over a window, in counts per
// second, per pixel column as its lowest and highest value.
//
// From the envelope it is approximate and costs nothing per record: a bucket's value
// is the mean velocity between the ends of two buckets, its own and the latest one
// that ended at least the window before (the span is the window or up to a bucket
// longer, more across a gap); with buckets wider than the window, that is the mean
// velocity over the bucket. From records it is exact: TVelocityWindow at each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "envelope/Envelope.h"
#include "format/LogRecord.h"

struct TVelocitySpan {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();

  bool Empty() const { return !(Min <= Max); }
  void Add(double CountsPerSecond);  // NaN, a velocity not defined yet, is left out
  void Merge(const TVelocitySpan& Other) {
    if (Other.Empty()) return;
    Add(Other.Min);
    Add(Other.Max);
  }
  bool operator==(const TVelocitySpan&) const = default;
};
using TVelocityColumns = std::vector<TVelocitySpan>;

// The buckets' velocities for the same columns as Snapshot.Columns(FromUs, ToUs, Count).
TVelocityColumns VelocityColumns(const TEnvelopeSnapshot& Snapshot, std::uint32_t WindowUs, double FromUs, double ToUs,
                                 std::size_t Count);

// The value of each bucket in [First, End), NaN where there is none (an empty bucket,
// or no bucket ended a window before).
std::vector<double> BucketVelocities(const TEnvelopeSnapshot& Snapshot, std::uint32_t WindowUs, std::size_t First,
                                     std::size_t End);

// The exact velocity at each record, NaN until the window's worth of records before
// it is there: records should start a window before the first one that matters.
std::vector<double> RecordVelocities(const std::vector<TLogRecord>& Records, std::uint32_t WindowUs);

// Velocities (one per record) of the records of [FromUs, ToUs) in Count even columns.
TVelocityColumns VelocityColumnsOfRecords(std::span<const TLogRecord> Records, std::span<const double> Velocities,
                                          double FromUs, double ToUs, std::size_t Count);
