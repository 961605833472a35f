#include "logread/TimeRange.h"

namespace {

constexpr int FractionDigits = 6;  // microseconds

bool AllDigits(std::string_view Text) {
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  return !Text.empty();
}

}  // namespace

std::optional<std::uint32_t> ParseSeconds(std::string_view Text) {
  const std::size_t Point = Text.find('.');
  const std::string_view Whole = Text.substr(0, Point);
  const std::string_view Fraction = Point == std::string_view::npos ? "0" : Text.substr(Point + 1);
  if (!AllDigits(Whole) || !AllDigits(Fraction)) return std::nullopt;
  std::uint64_t Micros = 0;
  for (char C : Whole) {
    Micros = Micros * 10 + static_cast<unsigned>(C - '0');
    if (Micros > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;  // before it could overflow
  }
  for (int I = 0; I < FractionDigits; ++I)
    Micros = Micros * 10 + (I < static_cast<int>(Fraction.size()) ? static_cast<unsigned>(Fraction[I] - '0') : 0);
  if (Fraction.size() > FractionDigits) {
    // The digits past the microseconds: above, below or exactly half of one.
    const std::string_view Rest = Fraction.substr(FractionDigits);
    const bool PastHalf = Rest.find_first_not_of('0', 1) != std::string_view::npos;
    if (Rest[0] > '5' || (Rest[0] == '5' && (PastHalf || Micros % 2 == 1))) ++Micros;
  }
  if (Micros > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(Micros);
}
