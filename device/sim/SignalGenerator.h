// The simulated device's record stream: deterministic for a seed, so a test or a
// benchmark can ask for the same bytes again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct TGeneratorSettings {
  std::optional<std::uint32_t> StartTimestamp;  // none: drawn from the seed
  std::uint32_t TriggerAfterUs = 2'000'000;     // device time of the first D2 change
  std::uint32_t TriggerPeriodUs = 5'000'000;    // then D2 changes this often
  std::uint32_t RecordSpacingUs = 1;            // device time between records
  std::uint32_t SimultaneousEvery = 20'000;     // encoder steps per A/B double change; 0 never
};

class TSignalGenerator {
 public:
  TSignalGenerator(const TGeneratorSettings& Settings, std::uint64_t Seed);

  // Writes the next Count records, 8 little-endian bytes each.
  void Fill(std::byte* Out, std::size_t Count);

 private:
  std::uint64_t NextRandom();
  std::uint16_t Noise(unsigned Span);
  std::uint16_t Adc0(double Seconds);
  std::uint16_t Adc1(double Seconds);
  unsigned EncoderBits(double Seconds);
  unsigned TriggerBit(std::uint64_t DeviceUs) const;
  std::uint32_t NextStatus(std::uint64_t DeviceUs, double Seconds);

  TGeneratorSettings FSettings;
  std::uint64_t FRandom;
  std::uint64_t FRecord = 0;
  std::uint32_t FStartTimestamp;
  double FEncoderPhase;
  std::int64_t FEncoderPosition = 0;
  std::uint32_t FStepsToDouble;
};
