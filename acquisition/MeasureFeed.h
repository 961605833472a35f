// The measurements of a burst, taken on a thread of their own from a copy of the
// logged records, so that the parse worker pays for little more than the copy. The
// worker hands its records over once per block; the thread measures them meanwhile
// and puts the figures so far in the envelope, with the sums behind the lanes' means.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "envelope/CompensatedSum.h"
#include "envelope/Measurements.h"
#include "format/LogRecord.h"
#include "platform/Semaphore.h"

class TEnvelope;

class TMeasureFeed {
 public:
  // The range codes' conversion of counts to volts: Scale * count + Offset.
  struct TVolts {
    double Scale[2], Offset[2];
  };
  // Raw records whose times count up by one from FirstUs (elapsed from the trigger),
  // after a record of the bits and count given.
  struct TRecords {
    const std::byte* Records;
    std::uint32_t Count;  // at most TMeasureRun::MaxCount
    std::uint32_t FirstUs;
    std::int32_t QuadBefore;
    std::uint8_t BitsBefore;
  };

  TMeasureFeed(TEnvelope& Envelope, const TVolts& Volts);
  // Measures what was handed over, then ends the thread.
  ~TMeasureFeed();
  TMeasureFeed(const TMeasureFeed&) = delete;
  TMeasureFeed& operator=(const TMeasureFeed&) = delete;

  // Gathers a copy of Records for the next hand-over.
  void Add(const TRecords& Records);
  // Hands what was gathered to the thread, once it has measured the hand-over before.
  void Hand();

 private:
  struct TGathered {
    std::vector<TRecords> Runs;  // their Records copied one after another into Bytes
    std::vector<std::byte> Bytes;
    void Clear();
  };

  void Execute();
  void Measure(const TGathered& Handed);
  void MeasureRun(const TRecords& Records);
  // The count and the bits hold from one of the run's lines to the next.
  void AddLevels(const TMeasureRun& Run);

  TEnvelope& FEnvelope;
  const TVolts FVolts;
  TGathered FGathered;  // the worker's
  TGathered FHanded;    // the thread's from a hand-over until it frees it
  // The thread's: the builder, the lanes' sums over the same lines, and the changes
  // of the run being measured.
  TMeasureBuilder FMeasure;
  std::array<TCompensatedSum, LaneCount> FSums{};
  std::vector<TMeasureRun::TLine> FChanges;
  TSemaphore FHandedOver, FFree;
  bool FEnd = false;  // set before the last hand-over's release
  std::thread FThread;
};
