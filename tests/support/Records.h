// Builds raw device records for tests.
#pragma once

#include <cstdint>
#include <vector>

inline std::uint32_t MakeStatus(std::uint32_t Digital, std::uint32_t Timestamp) {
  return (Timestamp << 5) | ((Digital & 0xF) << 1);
}

// Out is any byte container: a vector of bytes or a std::string.
template <typename TBytes>
void AppendRecord(TBytes& Out, std::uint16_t ADC0, std::uint16_t ADC1, std::uint32_t Digital, std::uint32_t Timestamp) {
  const std::uint32_t Status = MakeStatus(Digital, Timestamp);
  const std::uint8_t Bytes[8] = {std::uint8_t(ADC0),         std::uint8_t(ADC0 >> 8),   std::uint8_t(ADC1),
                                 std::uint8_t(ADC1 >> 8),    std::uint8_t(Status),      std::uint8_t(Status >> 8),
                                 std::uint8_t(Status >> 16), std::uint8_t(Status >> 24)};
  Out.insert(Out.end(), Bytes, Bytes + 8);
}

inline std::vector<std::uint8_t> Record(std::uint32_t Digital, std::uint32_t Timestamp, std::uint16_t ADC0 = 0,
                                        std::uint16_t ADC1 = 0) {
  std::vector<std::uint8_t> Out;
  AppendRecord(Out, ADC0, ADC1, Digital, Timestamp);
  return Out;
}

// Count contiguous records that trigger on the second one, with volts and encoder
// inputs that vary, so that every line differs.
inline std::vector<std::uint8_t> TriggeredStream(std::uint32_t Count, std::uint32_t FirstTimestamp = 1000) {
  std::vector<std::uint8_t> Out;
  Out.reserve(std::size_t{Count} * 8);
  for (std::uint32_t I = 0; I < Count; ++I) {
    const std::uint32_t Digital = (I > 0 ? 4 : 0) | ((I / 3) & 3);
    AppendRecord(Out, static_cast<std::uint16_t>(I * 7919), static_cast<std::uint16_t>(I * 104729), Digital,
                 (FirstTimestamp + I) & 0x7FFFFFF);
  }
  return Out;
}
