#include "format/VoltTable.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "format/CsvFormat.h"
#include "format/Sample.h"

namespace {

// Only the low three bits of a range code select the conversion.
constexpr std::size_t RangeCount = 8;

std::unique_ptr<TVoltTable> BuildTable(std::uint8_t RangeCode) {
  auto Table = std::make_unique<TVoltTable>();
  for (std::size_t Counts = 0; Counts < Table->size(); ++Counts) {
    const std::string Text = FormatGeneral(RawToVolts(static_cast<std::uint16_t>(Counts), RangeCode));
    TVoltSlot& Slot = (*Table)[Counts];
    // At most a sign, "0.000" and 15 digits: always fits.
    std::memcpy(Slot.Text, Text.data(), Text.size());
    Slot.Length = static_cast<std::uint8_t>(Text.size());
  }
  return Table;
}

}  // namespace

const TVoltTable& VoltTable(std::uint8_t RangeCode) {
  static std::once_flag Built[RangeCount];
  static std::unique_ptr<TVoltTable> Tables[RangeCount];
  const std::size_t Code = RangeCode % RangeCount;
  std::call_once(Built[Code], [Code] { Tables[Code] = BuildTable(static_cast<std::uint8_t>(Code)); });
  return *Tables[Code];
}
