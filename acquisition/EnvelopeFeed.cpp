#include "acquisition/EnvelopeFeed.h"

#include <algorithm>
#include <limits>

#include "acquisition/RecordRanges.h"
#include "format/Sample.h"

TEnvelopeFeed::TEnvelopeFeed(TEnvelope& Envelope, std::uint8_t RangeCode0, std::uint8_t RangeCode1, bool Measure)
    : FEnvelope(Envelope) {
  const std::uint8_t Codes[2] = {RangeCode0, RangeCode1};
  for (int Channel = 0; Channel < 2; ++Channel) {
    FOffset[Channel] = RawToVolts(0, Codes[Channel]);
    FScale[Channel] = RawToVolts(1, Codes[Channel]) - FOffset[Channel];
  }
  FBatch.Shift = std::max(Envelope.Shift(), MinShift);
  if (Measure) FMeasure.emplace(Envelope, TMeasureFeed::TVolts{{FScale[0], FScale[1]}, {FOffset[0], FOffset[1]}});
}

void TEnvelopeFeed::Add(const TChunk& Chunk) {
  if (Chunk.Count == 0) return;
  if (Chunk.FirstUs != FNextUs && FNextUs != NoTime)
    FBatch.Totals.AddStep(static_cast<std::int64_t>(Chunk.FirstUs) - static_cast<std::int64_t>(FNextUs - 1));
  FNextUs = std::uint64_t{Chunk.FirstUs} + Chunk.Count;

  const TRecordRanges R = RecordRanges(Chunk.Records, Chunk.Count);
  TEnvelopeBucket B;
  B.Records = Chunk.Count;
  B.Simultaneous = Chunk.Simultaneous;
  B.BitsAnd = R.BitsAnd;
  B.BitsOr = R.BitsOr;
  B.QuadMin = Chunk.QuadMin;
  B.QuadMax = Chunk.QuadMax;
  B.LastUs = Chunk.FirstUs + Chunk.Count - 1;
  B.LastQuad = Chunk.QuadLast;
  for (int Channel = 0; Channel < 2; ++Channel) {
    B.VoltsMin[Channel] = Volts(R.CountsMin[Channel], Channel);
    B.VoltsMax[Channel] = Volts(R.CountsMax[Channel], Channel);
  }
  AddToPending(B, R, Chunk.FirstUs);
  if (FMeasure) FMeasure->Add({Chunk.Records, Chunk.Count, Chunk.FirstUs, Chunk.QuadBefore, Chunk.BitsBefore});
  AddToBatch(Chunk.FirstUs >> FBatch.Shift, B);
}

void TEnvelopeFeed::Publish() {
  Merge();
  if (FMeasure) FMeasure->Hand();
}

void TEnvelopeFeed::AddToPending(const TEnvelopeBucket& B, const TRecordRanges& R, std::uint32_t FirstUs) {
  TPending& P = FPending;
  for (int Channel = 0; Channel < 2; ++Channel) {
    P.CountsMin[Channel] = std::min(P.CountsMin[Channel], R.CountsMin[Channel]);
    P.CountsMax[Channel] = std::max(P.CountsMax[Channel], R.CountsMax[Channel]);
  }
  if (P.Records == 0) P.FirstUs = FirstUs;
  P.LastUs = FirstUs + B.Records - 1;
  P.Records += B.Records;
  P.Simultaneous += B.Simultaneous;
  P.QuadMin = std::min(P.QuadMin, B.QuadMin);
  P.QuadMax = std::max(P.QuadMax, B.QuadMax);
  P.BitsAnd &= B.BitsAnd;
  P.BitsOr |= B.BitsOr;
}

// Chunks mostly follow each other within a bucket: they are merged on the spot.
void TEnvelopeFeed::AddToBatch(std::uint32_t Index, const TEnvelopeBucket& B) {
  auto& Buckets = FBatch.Buckets;
  if (!Buckets.empty() && Buckets.back().first == Index) {
    Buckets.back().second.Merge(B);
    return;
  }
  Buckets.emplace_back(Index, B);
  if (FBatch.Full()) Merge();
}

float TEnvelopeFeed::Volts(std::uint16_t Counts, int Channel) const {
  return static_cast<float>(FScale[Channel] * Counts + FOffset[Channel]);
}

// The totals in volts, once per merge. No sums: the measurements bring the means.
void TEnvelopeFeed::Merge() {
  const TPending& P = FPending;
  TEnvelopeTotals& T = FBatch.Totals;
  T.Records = P.Records;
  T.Simultaneous = P.Simultaneous;
  T.FirstUs = P.FirstUs;
  T.LastUs = P.LastUs;
  T.Sum.fill({std::numeric_limits<double>::quiet_NaN(), 0});
  for (int Channel = 0; Channel < 2; ++Channel) {
    T.Min[Channel] = Volts(P.CountsMin[Channel], Channel);
    T.Max[Channel] = Volts(P.CountsMax[Channel], Channel);
  }
  const auto Quad = static_cast<std::size_t>(TLane::Quad);
  T.Min[Quad] = P.QuadMin;
  T.Max[Quad] = P.QuadMax;
  for (std::size_t D = 0; D < 4; ++D) {
    const std::size_t Lane = static_cast<std::size_t>(TLane::D0) + D;
    T.Min[Lane] = (P.BitsAnd >> D) & 1;
    T.Max[Lane] = (P.BitsOr >> D) & 1;
  }
  FEnvelope.Merge(FBatch);
  FBatch.Shift = std::max(FBatch.Shift, MinShift);
  FPending = {};
}
