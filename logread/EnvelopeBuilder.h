// Feeds an envelope from records read back from a log: the records of one bucket
// met one after another form a run, kept in locals; each finished run becomes a
// bucket of the batch that Publish() merges into the envelope under its lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "envelope/CompensatedSum.h"
#include "envelope/Envelope.h"
#include "format/LogRecord.h"

class TEnvelopeBuilder {
 public:
  explicit TEnvelopeBuilder(TEnvelope& Envelope) : FEnvelope(Envelope) { FBatch.Shift = Envelope.Shift(); }

  void Add(const TLogRecord& R) { Add(std::span(&R, 1)); }
  // The same for each of Records in turn; a run's state stays in registers over its records.
  void Add(std::span<const TLogRecord> Records) {
    for (const TLogRecord *P = Records.data(), *End = P + Records.size(); P < End;) {
      if ((P->TimeUs >> FBatch.Shift) != FRun.Index || FRun.Records == MaxRunRecords) [[unlikely]]
        StartRun(P->TimeUs);
      P = AddToRun(P, RunEnd(P, End));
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

  // Past the records from First on that fall in the current run.
  const TLogRecord* RunEnd(const TLogRecord* First, const TLogRecord* End) const {
    const std::uint64_t Room = MaxRunRecords - FRun.Records;
    if (static_cast<std::uint64_t>(End - First) > Room) End = First + Room;
    const TLogRecord* P = First + 1;
    while (P < End && (P->TimeUs >> FBatch.Shift) == FRun.Index) ++P;
    return P;
  }

  // Adds [First, End) to the run, in locals; returns End.
  const TLogRecord* AddToRun(const TLogRecord* First, const TLogRecord* End) {
    TRun Run = FRun;
    std::uint64_t PrevUs = FPrevUs;
    for (const TLogRecord* P = First; P < End; ++P) {
      const TLogRecord& R = *P;
      if (R.TimeUs != PrevUs + 1) [[unlikely]]
        NoteStep(PrevUs, R.TimeUs);
      PrevUs = R.TimeUs;
      Run.Simultaneous += R.Simultaneous;
      Run.BitsAnd &= R.Bits;
      Run.BitsOr |= R.Bits;
      Run.Ones[0] += OnesOfPair(R.Bits);
      Run.Ones[1] += OnesOfPair(R.Bits >> 2);
      Run.QuadMin = std::min(Run.QuadMin, R.Quad);
      Run.QuadMax = std::max(Run.QuadMax, R.Quad);
      Run.QuadSum += R.Quad;
      for (int Channel = 0; Channel < 2; ++Channel) {
        Run.VoltsMin[Channel] = std::min(Run.VoltsMin[Channel], R.Volts[Channel]);
        Run.VoltsMax[Channel] = std::max(Run.VoltsMax[Channel], R.Volts[Channel]);
        Run.VoltsSum[Channel].Add(R.Volts[Channel]);
      }
    }
    Run.Records += static_cast<std::uint64_t>(End - First);
    Run.LastUs = End[-1].TimeUs;
    Run.LastQuad = End[-1].Quad;
    FRun = Run;
    FPrevUs = PrevUs;
    return End;
  }

  void StartRun(std::uint32_t TimeUs);
  void NoteStep(std::uint64_t PrevUs, std::uint32_t TimeUs) {
    if (PrevUs != NoTime) FBatch.Totals.AddStep(std::int64_t{TimeUs} - static_cast<std::int64_t>(PrevUs));
  }
  void EndRun();
  // Into the batch's totals, as TEnvelopeTotals::Merge would take the run's.
  void AddRunTotals();
  void SetLaneTotals();

  // The batch's lanes whose totals follow from integers, set once it is published:
  // counts of ones are exact in the sums, and the ranges of bits and counts in doubles.
  struct TBatchLanes {
    std::array<std::uint64_t, 4> Ones{};
    std::uint32_t BitsAnd = 0xF, BitsOr = 0;
    std::int32_t QuadMin = std::numeric_limits<std::int32_t>::max();
    std::int32_t QuadMax = std::numeric_limits<std::int32_t>::min();
  };

  TEnvelope& FEnvelope;
  TEnvelopeBatch FBatch;
  TBatchLanes FLanes;
  TRun FRun;
  std::uint64_t FPrevUs = NoTime;
};
