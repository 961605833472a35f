#include "logread/EnvelopeBuilder.h"

#include "envelope/RunRanges.h"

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

void TEnvelopeBuilder::EndRun() {
  if (FRun.Records == 0) return;
  const TRunRanges Ranges{FRun.Records,
                          FRun.Simultaneous,
                          FRun.FirstUs,
                          FRun.LastUs,
                          FRun.QuadMin,
                          FRun.QuadMax,
                          FRun.LastQuad,
                          static_cast<std::uint8_t>(FRun.BitsAnd),
                          static_cast<std::uint8_t>(FRun.BitsOr),
                          {FRun.VoltsMin[0], FRun.VoltsMin[1]},
                          {FRun.VoltsMax[0], FRun.VoltsMax[1]}};
  TEnvelopeTotals T;
  Ranges.SetTotals(T);  // the totals keep the doubles, which print as the log's own text
  for (int Channel = 0; Channel < 2; ++Channel) T.Sum[Channel] = FRun.VoltsSum[Channel];
  T.Sum[static_cast<std::size_t>(TLane::Quad)].Add(static_cast<double>(FRun.QuadSum));
  for (std::size_t D = 0; D < 4; ++D)
    T.Sum[static_cast<std::size_t>(TLane::D0) + D].Add(
        static_cast<double>((FRun.Ones[D / 2] >> (D % 2 * 32)) & 0xFFFFFFFF));
  FBatch.Add(static_cast<std::uint32_t>(FRun.Index), Ranges.Bucket(), T);
}
