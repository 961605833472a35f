/*
 * Adds up each channel's raw counts and their squares, one record at a time.
 */
#include "acquisition/RecordSums.h"

#include "format/Sample.h"

TRecordSums RecordSums(const std::byte* Records, std::uint32_t Count) {
  TRecordSums S;
  for (std::uint32_t K = 0; K < Count; ++K)
    for (int Channel = 0; Channel < 2; ++Channel) {
      // Widened to 64 bits before squaring: 65535 * 65535 would overflow a 32-bit int.
      const std::uint64_t C = LoadLE16(Records + std::size_t{K} * SampleBytes + 2 * Channel);
      S.Counts[Channel] += C;
      S.Squares[Channel] += C * C;
    }
  return S;
}
