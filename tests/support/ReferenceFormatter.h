// The parse worker's block step written the plain way: the shared variables read
// and written record by record, one string per field and per line, lines joined
// with JoinStrings. The benchmark measures the fast path against it and the tests
// hold the fast path's bytes and shared state to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "acquisition/AcqState.h"
#include "format/CsvFormat.h"
#include "format/Sample.h"
#include "logging/MainWindowPort.h"

namespace Reference {

inline std::string Bit(std::uint32_t Bits, int Index) { return (Bits >> Index) & 1 ? "1" : "0"; }

// The count after the step from the previous record to this one; sets Note on a
// simultaneous change of A and B.
inline std::int32_t QuadStep(std::uint32_t Bits, std::int32_t Prev, std::int32_t Count, std::string& Note) {
  const bool AB = (Bits & 1) != ((Bits >> 1) & 1);
  switch ((static_cast<std::int32_t>(Bits) ^ Prev) & 3) {
    case 1:
      return AB ? Count + 1 : Count - 1;
    case 2:
      return AB ? Count - 1 : Count + 1;
    case 3:
      Note = SimultaneousNote;
      return Count;
    default:
      return Count;
  }
}

inline std::string Line(const TSample& R, std::uint32_t Bits, std::int32_t Prev) {
  std::string Note;
  const std::int32_t Count = QuadStep(Bits, Prev, QuadCount.load(), Note);
  QuadCount.store(Count);
  const std::string Pieces[] = {std::to_string(Elapsed(TriggerTimestamp.load(), Timestamp(R.Status))),
                                ",",
                                FormatGeneral(RawToVolts(R.ADC0, RangeCodes[0].load())),
                                ",",
                                FormatGeneral(RawToVolts(R.ADC1, RangeCodes[1].load())),
                                ",",
                                std::to_string(Count),
                                ",",
                                Bit(Bits, 0),
                                ",",
                                Bit(Bits, 1),
                                ",",
                                Bit(Bits, 2),
                                ",",
                                Bit(Bits, 3),
                                Note,
                                "\r\n"};
  return JoinStrings(Pieces, 16);
}

// One block: the text of its logged records, "" when none was logged. Posts
// WM_STOPREQUEST itself; the caller queues the text and posts the refresh.
inline std::string ParseBatch(const std::byte* Records, std::uint32_t Count) {
  std::vector<std::string> Lines(ReadAcqState() == asLogging ? Count : 0);
  std::size_t Filled = 0;
  for (std::uint32_t K = 0; K < Count; ++K) {
    const TSample R = LoadSample(Records + std::size_t{K} * SampleBytes);
    const std::uint32_t B = DigitalBits(R.Status), T = Timestamp(R.Status);
    const std::int32_t Prev = PrevDigital.load();
    if (ReadAcqState() == asWaiting && Prev >= 0 && ((B ^ static_cast<std::uint32_t>(Prev)) & 4)) {
      Lines.resize(Count - K);
      TriggerTimestamp.store(T);
      WriteAcqState(asLogging);
    }
    if (ReadAcqState() == asLogging && T == LastTimestamp.load() + 1 &&
        Elapsed(TriggerTimestamp.load(), T) > DurationMicros.load()) {
      Lines.resize(Filled);
      if (!StopRequested.load()) PostToMainWindow(WM_STOPREQUEST);
      WriteAcqState(asDone);
    }
    if (ReadAcqState() == asLogging) {
      Lines[Filled++] = Line(R, B, Prev);
      LastTimestamp.store(T);
      LastADC0.store(RawToVolts(R.ADC0, RangeCodes[0].load()));
      LastADC1.store(RawToVolts(R.ADC1, RangeCodes[1].load()));
    }
    PrevDigital.store(static_cast<std::int32_t>(B));
  }
  return JoinStrings(Lines, static_cast<int>(Lines.size()) - 1);
}

}  // namespace Reference
