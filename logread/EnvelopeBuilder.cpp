#include "logread/EnvelopeBuilder.h"

void TEnvelopeBuilder::Publish() {
  EndRun();
  FRun = TRun{};
  FEnvelope.Merge(FBatch);
}

void TEnvelopeBuilder::StartRun(std::uint32_t TimeUs) {
  EndRun();
  FRun = TRun{};
  if (FBatch.Full()) Publish();
  FRun.Index = TimeUs >> FBatch.Shift;
  FRun.FirstUs = TimeUs;
}

void TEnvelopeBuilder::NoteStep(std::uint32_t TimeUs) {
  if (FPrevUs != NoTime) FBatch.Totals.AddStep(std::int64_t{TimeUs} - static_cast<std::int64_t>(FPrevUs));
}

void TEnvelopeBuilder::EndRun() {
  if (FRun.Records == 0) return;
  TEnvelopeBucket B;
  TEnvelopeTotals T;
  B.Records = static_cast<std::uint32_t>(FRun.Records);
  B.Simultaneous = static_cast<std::uint32_t>(FRun.Simultaneous);
  B.BitsAnd = static_cast<std::uint8_t>(FRun.BitsAnd);
  B.BitsOr = static_cast<std::uint8_t>(FRun.BitsOr);
  B.QuadMin = FRun.QuadMin;
  B.QuadMax = FRun.QuadMax;
  B.LastUs = FRun.LastUs;
  B.LastQuad = FRun.LastQuad;
  T.Records = FRun.Records;
  T.FirstUs = FRun.FirstUs;
  T.LastUs = FRun.LastUs;
  T.Simultaneous = FRun.Simultaneous;
  for (int Channel = 0; Channel < 2; ++Channel) {
    B.VoltsMin[Channel] = BucketVolts(FRun.VoltsMin[Channel]);
    B.VoltsMax[Channel] = BucketVolts(FRun.VoltsMax[Channel]);
    // The totals keep the doubles, which print as the log's own text.
    T.Min[Channel] = FRun.VoltsMin[Channel];
    T.Max[Channel] = FRun.VoltsMax[Channel];
    T.Sum[Channel] = FRun.VoltsSum[Channel];
  }
  const auto Quad = static_cast<std::size_t>(TLane::Quad);
  T.Min[Quad] = FRun.QuadMin;
  T.Max[Quad] = FRun.QuadMax;
  T.Sum[Quad].Add(static_cast<double>(FRun.QuadSum));
  for (std::size_t D = 0; D < 4; ++D) {
    const std::size_t Lane = static_cast<std::size_t>(TLane::D0) + D;
    T.Min[Lane] = (FRun.BitsAnd >> D) & 1;
    T.Max[Lane] = (FRun.BitsOr >> D) & 1;
    T.Sum[Lane].Add(static_cast<double>((FRun.Ones[D / 2] >> (D % 2 * 32)) & 0xFFFFFFFF));
  }
  FBatch.Add(static_cast<std::uint32_t>(FRun.Index), B, T);
}
