// A snapshot's columns of one range kept up to date as it is refreshed, at the cost
// of the buckets a refresh brings rather than of the whole range: each column keeps
// its fold over the buckets that can no longer change, all but the latest (a burst's
// records come in time order, and a bucket's velocity depends on earlier buckets
// only). The result is the full computation's, bit for bit; anything else that
// changed (a bucket taken as final, the width, the range, the window, the envelope)
// starts over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "envelope/Envelope.h"
#include "logread/VelocityLane.h"

// Past every time a log holds: a column from a burst's first time to it takes in its
// latest bucket however far it has grown, and stays the same column meanwhile.
inline constexpr double EndOfTimeUs = 4294967296.0;

// Count columns splitting [FromUs, ToUs), and the velocity's window when it matters.
struct TLiveKey {
  double FromUs = 0, ToUs = 0;
  std::size_t Count = 0;
  std::uint32_t WindowUs = 0;
  std::uint32_t Shift = 0;
  bool operator==(const TLiveKey&) const = default;
};

// What a refresh brings to fold into the columns.
struct TLiveStep {
  TLiveKey Key;
  bool Restart = true;     // every column from scratch
  std::size_t Open = 0;    // the columns before it are done
  std::size_t Resume = 0;  // the first bucket not folded yet
  std::size_t Final = 0;   // the buckets before it can no longer change
  std::size_t End = 0;     // the end of the last column's buckets
};

// Which columns and buckets a snapshot's refresh leaves to fold since the last step.
class TLiveRange {
 public:
  TLiveStep Next(const TEnvelopeSnapshot& Snapshot, const TLiveKey& Key);

 private:
  TLiveKey FKey;
  TChangeMark FFolded;  // the snapshot last folded
  std::size_t FOpen = 0, FFinal = 0;
};

// As TEnvelopeSnapshot::Columns.
class TLiveEnvelopeColumns {
 public:
  const std::vector<TEnvelopeBucket>& Update(const TEnvelopeSnapshot& Snapshot, double FromUs, double ToUs,
                                             std::size_t Count);
  const std::vector<TEnvelopeBucket>& Columns() const { return FColumns; }

 private:
  TLiveRange FRange;
  std::vector<TEnvelopeBucket> FFinal, FColumns;
};

// As VelocityColumns.
class TLiveVelocityColumns {
 public:
  const TVelocityColumns& Update(const TEnvelopeSnapshot& Snapshot, std::uint32_t WindowUs, double FromUs, double ToUs,
                                 std::size_t Count);
  const TVelocityColumns& Columns() const { return FColumns; }

 private:
  TLiveRange FRange;
  TVelocityColumns FFinal, FColumns;
};
