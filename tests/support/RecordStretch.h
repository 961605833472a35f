// A stretch of records as if read from a log, a record a microsecond from time 0,
// each lane a plain function of the time, and the envelope of such a stretch: what
// the view's tests and its benchmarks draw.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "envelope/Envelope.h"
#include "format/LogRecord.h"
#include "logread/EnvelopeBuilder.h"

// Every period in records; 0 for a quad wrap or a bit's toggle: never.
struct TStretchShape {
  // A/D 0: Middle + Amplitude × sin(Step × t).
  struct {
    double Middle, Amplitude, Step;
  } Sine;
  std::uint32_t RampRecords;  // A/D 1: up from 0 V toward 1 V, again and again
  // The count: one up each Records, back to 0 at Wrap.
  struct {
    std::uint32_t Records, Wrap;
  } Quad;
  std::array<std::uint32_t, 4> BitToggleRecords;  // D0 to D3; one that never toggles is held high
  std::uint32_t SimultaneousRecords;              // A and B changing together
};

inline std::vector<TLogRecord> RecordStretch(std::uint32_t Count, const TStretchShape& Shape) {
  std::vector<TLogRecord> Records(Count);
  for (std::uint32_t T = 0; T < Count; ++T) {
    TLogRecord& R = Records[T];
    R.TimeUs = T;
    R.Volts[0] = Shape.Sine.Middle + Shape.Sine.Amplitude * std::sin(T * Shape.Sine.Step);
    R.Volts[1] = (T % Shape.RampRecords) / static_cast<double>(Shape.RampRecords);
    const std::uint32_t Steps = T / Shape.Quad.Records;
    R.Quad = static_cast<std::int32_t>(Shape.Quad.Wrap == 0 ? Steps : Steps % Shape.Quad.Wrap);
    for (std::size_t Bit = 0; Bit < Shape.BitToggleRecords.size(); ++Bit) {
      const std::uint32_t Toggle = Shape.BitToggleRecords[Bit];
      R.Bits |= static_cast<std::uint8_t>((Toggle == 0 || ((T / Toggle) & 1) != 0) << Bit);
    }
    R.Simultaneous = T % Shape.SimultaneousRecords == 0;
  }
  return Records;
}

inline std::shared_ptr<const TEnvelopeSnapshot> EnvelopeOf(const std::vector<TLogRecord>& Records,
                                                           std::size_t Buckets = TEnvelope::MaxBuckets) {
  TEnvelope Envelope;
  Envelope.ExpectLastTime(Records.back().TimeUs, Buckets);
  TEnvelopeBuilder Builder(Envelope);
  for (const TLogRecord& R : Records) Builder.Add(R);
  Builder.Publish();
  return std::make_shared<TEnvelopeSnapshot>(Envelope.Snapshot());
}
