// The parse worker's side of the burst view's envelope and of the measurements of
// the whole burst. The worker cuts its lines into chunks that end with a bucket, and
// keeps the few ranges that only it sees (the count's, the simultaneous changes)
// while it formats them; the rest is taken afterwards from a chunk's raw records,
// several records per instruction, and the measurements from the same records on a
// thread of their own. A chunk whose times jump, which is rare, is added one record
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "acquisition/MeasureFeed.h"
#include "acquisition/RecordRanges.h"
#include "envelope/Envelope.h"
#include "envelope/RunRanges.h"

class TEnvelopeFeed {
 public:
  // Records whose times count up by one from FirstUs (elapsed from the trigger) and
  // lie in one bucket of the feed's current width.
  struct TChunk {
    const std::byte* Records = nullptr;
    std::uint32_t Count = 0;
    std::uint32_t FirstUs = 0;
    std::int32_t QuadMin = 0, QuadMax = 0;
    std::int32_t QuadLast = 0;  // the last record's count
    std::uint32_t Simultaneous = 0;
    // The bits and the count of the record before the first.
    std::uint8_t BitsBefore = 0;
    std::int32_t QuadBefore = 0;
  };

  // Measure: the measurements of the burst too (see TMeasureFeed).
  TEnvelopeFeed(TEnvelope& Envelope, std::uint8_t RangeCode0, std::uint8_t RangeCode1, bool Measure = true);

  // How many records from time Us on still fit in Us's bucket. Buckets only widen,
  // so a chunk cut by this stays inside one bucket.
  std::uint32_t RoomAfter(std::uint32_t Us) const {
    return static_cast<std::uint32_t>(((std::uint64_t{Us >> FBatch.Shift} + 1) << FBatch.Shift) - Us);
  }
  // Chunk's records stay as they are until kept with their block (see Keep), or
  // until the feed ends.
  void Add(const TChunk& Chunk);
  // Merges what was added since the last publish into the envelope.
  void Publish();
  // Block, which the chunks added so far may lie in, lasts until they are measured.
  void Keep(TBlock Block);

 private:
  // The ranges gathered since the last merge, in counts.
  struct TPending {
    std::uint64_t Records = 0, Simultaneous = 0;
    std::uint32_t FirstUs = 0, LastUs = 0;
    std::uint16_t CountsMin[2] = {0xFFFF, 0xFFFF}, CountsMax[2] = {0, 0};
    std::int32_t QuadMin = std::numeric_limits<std::int32_t>::max();
    std::int32_t QuadMax = std::numeric_limits<std::int32_t>::min();
    std::uint8_t BitsAnd = 0xF, BitsOr = 0;
  };

  // The pending totals keep counts, exact, and turn them into volts once per merge.
  void AddToPending(const TEnvelopeBucket& B, const TRecordRanges& R, std::uint32_t FirstUs);
  void AddToBatch(std::uint32_t Index, const TEnvelopeBucket& B);
  // Ranges in counts as ranges in volts.
  TRunRanges Ranges(std::uint64_t Records, std::uint64_t Simultaneous, std::uint32_t FirstUs, std::uint32_t LastUs,
                    std::int32_t QuadMin, std::int32_t QuadMax, std::int32_t LastQuad, const TRecordRanges& R) const;
  void Merge();

  // Buckets of at least 256 µs, still 976 for a burst of 0.25 s: finer ones would
  // cut the worker's chunks shorter, which costs it more than they give the view,
  // which reads such detail from the log.
  static constexpr std::uint32_t MinShift = 8;
  // The next time before the first record: wider than any time.
  static constexpr std::uint64_t NoTime = std::uint64_t{1} << 40;

  TEnvelope& FEnvelope;
  double FScale[2], FOffset[2];  // the range codes' conversion: exact for every count
  TEnvelopeBatch FBatch;
  TPending FPending;
  std::optional<TMeasureFeed> FMeasure;
  std::uint64_t FNextUs = NoTime;
};
