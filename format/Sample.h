// The device's 8-byte record and the rules for its bit fields and timestamps.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TSample {
  std::uint16_t ADC0;
  std::uint16_t ADC1;
  std::uint32_t Status;  // bit 0 unused, bits 1..4 D0..D3, bits 5..31 timestamp
};
#pragma pack(pop)
static_assert(sizeof(TSample) == 8);

inline constexpr std::uint32_t SampleBytes = sizeof(TSample);
inline constexpr std::uint32_t TimestampMask = 0x7FFFFFF;

// The stream is little-endian whatever the host; compilers turn these into one load.
inline std::uint16_t LoadLE16(const std::byte* P) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(P[0]) | (std::to_integer<unsigned>(P[1]) << 8));
}
inline std::uint32_t LoadLE32(const std::byte* P) {
  return std::to_integer<std::uint32_t>(P[0]) | (std::to_integer<std::uint32_t>(P[1]) << 8) |
         (std::to_integer<std::uint32_t>(P[2]) << 16) | (std::to_integer<std::uint32_t>(P[3]) << 24);
}

inline TSample LoadSample(const std::byte* P) { return TSample{LoadLE16(P), LoadLE16(P + 2), LoadLE32(P + 4)}; }

// D0 is bit 0 of the result, D3 bit 3.
constexpr std::uint32_t DigitalBits(std::uint32_t Status) { return (Status >> 1) & 0xF; }
constexpr std::uint32_t Timestamp(std::uint32_t Status) { return Status >> 5; }

// Correct across one wrap of the 27-bit counter.
constexpr std::uint32_t Elapsed(std::uint32_t Earlier, std::uint32_t Later) {
  return (Later - Earlier) & TimestampMask;
}

// Counts to volts by range code: bit 0 bipolar, bit 1 clear doubles, bit 2 clear
// multiplies by five. Every step is exact in double precision.
constexpr double RawToVolts(std::uint16_t Counts, std::uint8_t RangeCode) {
  double X = Counts * (1.0 / 65536.0);
  if (RangeCode & 1) X = 2 * X - 1;
  if (!(RangeCode & 2)) X = 2 * X;
  if (!(RangeCode & 4)) X = 5 * X;
  return X;
}
