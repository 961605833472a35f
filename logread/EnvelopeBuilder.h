// Feeds an envelope from records read back from a log: the records of one bucket
// met one after another form a run, kept in locals; each finished run becomes a
// bucket of the batch that Publish() merges into the envelope under its lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "envelope/CompensatedSum.h"
#include "envelope/Envelope.h"
#include "format/LogRecord.h"

class TEnvelopeBuilder {
 public:
  explicit TEnvelopeBuilder(TEnvelope& Envelope) : FEnvelope(Envelope) { FBatch.Shift = Envelope.Shift(); }

  void Add(const TLogRecord& R) {
    if ((R.TimeUs >> FBatch.Shift) != FRun.Index || FRun.Records == MaxRunRecords) [[unlikely]]
      StartRun(R.TimeUs);
    if (R.TimeUs != FPrevUs + 1) [[unlikely]]
      NoteStep(R.TimeUs);
    FPrevUs = R.TimeUs;
    FRun.LastUs = R.TimeUs;
    FRun.LastQuad = R.Quad;
    ++FRun.Records;
    FRun.Simultaneous += R.Simultaneous;
    FRun.BitsAnd &= R.Bits;
    FRun.BitsOr |= R.Bits;
    FRun.Ones[0] += OnesOfPair(R.Bits);
    FRun.Ones[1] += OnesOfPair(R.Bits >> 2);
    FRun.QuadMin = std::min(FRun.QuadMin, R.Quad);
    FRun.QuadMax = std::max(FRun.QuadMax, R.Quad);
    FRun.QuadSum += R.Quad;
    for (int Channel = 0; Channel < 2; ++Channel) {
      FRun.VoltsMin[Channel] = std::min(FRun.VoltsMin[Channel], R.Volts[Channel]);
      FRun.VoltsMax[Channel] = std::max(FRun.VoltsMax[Channel], R.Volts[Channel]);
      FRun.VoltsSum[Channel].Add(R.Volts[Channel]);
    }
  }

  // Merges everything added since the last publish into the envelope.
  void Publish();

 private:
  // Beyond any bucket index, the last time's at shift 0 included.
  static constexpr std::uint64_t NoIndex = std::numeric_limits<std::uint64_t>::max();
  // What a bucket counts.
  static constexpr std::uint64_t MaxRunRecords = std::numeric_limits<std::uint32_t>::max();
  // Wider than any time, so that the first record is never "previous + 1".
  static constexpr std::uint64_t NoTime = std::uint64_t{1} << 40;

  struct TRun {
    std::uint64_t Index = NoIndex;
    std::uint32_t FirstUs = 0, LastUs = 0;
    std::uint64_t Records = 0;
    std::uint64_t Simultaneous = 0;
    std::uint32_t BitsAnd = 0xF, BitsOr = 0;
    // The records in which D0 and D1 (then D2 and D3) are 1, in the low and high
    // halves: a run's count fits in 32 bits, and two adds beat four.
    std::array<std::uint64_t, 2> Ones{};
    std::int32_t QuadMin = std::numeric_limits<std::int32_t>::max();
    std::int32_t QuadMax = std::numeric_limits<std::int32_t>::min();
    std::int64_t QuadSum = 0;
    std::int32_t LastQuad = 0;
    double VoltsMin[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double VoltsMax[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    TCompensatedSum VoltsSum[2];
  };

  static std::uint64_t OnesOfPair(unsigned Bits) { return (Bits & 1) | std::uint64_t{(Bits >> 1) & 1} << 32; }

  void StartRun(std::uint32_t TimeUs);
  void NoteStep(std::uint32_t TimeUs);
  void EndRun();

  TEnvelope& FEnvelope;
  TEnvelopeBatch FBatch;
  TRun FRun;
  std::uint64_t FPrevUs = NoTime;
};
