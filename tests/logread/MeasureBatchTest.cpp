// Lines fed to the measurements in batches of any size give the figures that feeding
// them one by one gives, to the last bit of every sum.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "envelope/Measurements.h"
#include "MeasureChecks.h"

namespace {

// Noisy volts, digital lanes that toggle at random, a count that moves both ways and
// stands still, gaps, repeated times and a step back.
std::vector<TLogRecord> NoisyLines(std::size_t Count) {
  std::mt19937 Random(7);
  std::normal_distribution<double> Noise(0.25, 3.0);
  std::vector<TLogRecord> Lines(Count);
  std::uint32_t TimeUs = 100;
  std::int32_t Quad = -5;
  std::uint8_t Bits = 0b0101;
  for (std::size_t K = 0; K < Count; ++K) {
    TLogRecord& R = Lines[K];
    TimeUs += K == Count / 2 ? 0u : Random() % 50 == 0 ? 40u : 1u;
    if (K == Count / 3) TimeUs -= 700;
    R.TimeUs = TimeUs;
    R.Volts[0] = Noise(Random);
    R.Volts[1] = -Noise(Random) * 1e-3;
    Quad += static_cast<std::int32_t>(Random() % 5) - 2;
    R.Quad = Quad;
    if (Random() % 7 == 0) Bits ^= static_cast<std::uint8_t>(1 << (Random() % 4));
    R.Bits = Bits;
  }
  return Lines;
}

TEST(MeasureBatch, BatchesOfAnySizeGiveTheOneByOneFiguresToTheBit) {
  const std::vector<TLogRecord> Lines = NoisyLines(40000);
  TMeasureBuilder OneByOne;
  for (const TLogRecord& R : Lines) OneByOne.Add(R);
  for (const std::size_t Most : {1u, 2u, 7u, 256u, 5000u, 40000u}) {
    SCOPED_TRACE(testing::Message() << "batches of up to " << Most);
    std::mt19937 Random(static_cast<unsigned>(Most));
    TMeasureBuilder Batched;
    Batched.Add(std::span<const TLogRecord>());
    for (std::size_t K = 0; K < Lines.size();) {
      const std::size_t Size = std::min<std::size_t>(Lines.size() - K, Random() % (Most + 1));
      Batched.Add(std::span(Lines).subspan(K, Size));
      K += Size;
    }
    const TMeasurements A = OneByOne.Result(), B = Batched.Result();
    ExpectSameMeasurements(A, B);
    for (std::size_t Channel = 0; Channel < A.Analog.size(); ++Channel) {
      EXPECT_EQ(A.Analog[Channel].Rms, B.Analog[Channel].Rms) << "A/D " << Channel;
      EXPECT_EQ(A.Analog[Channel].Std, B.Analog[Channel].Std) << "A/D " << Channel;
    }
  }
}

}  // namespace
