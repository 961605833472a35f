#include "view/EngineeringText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int Digits = 6;
constexpr int FirstPrefixPower = -12;
constexpr std::array<const char*, 8> Prefixes = {"p", "n", "\u00B5", "m", "", "k", "M", "G"};
// Counts are whole and read best in full: no prefix.
constexpr std::array<std::string_view, 7> PrefixedUnits = {"V", "A", "W", "s", "Hz", "counts/s", "B"};

bool TakesPrefix(std::string_view Unit) {
  return std::find(PrefixedUnits.begin(), PrefixedUnits.end(), Unit) != PrefixedUnits.end();
}

// The digits of a positional number without the zeros that add nothing.
std::string DropTrailingZeros(std::string Text) {
  if (Text.find('.') == std::string::npos) return Text;
  Text.erase(Text.find_last_not_of('0') + 1);
  if (Text.back() == '.') Text.pop_back();
  return Text;
}

// |Value| rounded to six significant digits, as digits and a power of ten:
// rounding first, so that 999.9996 becomes 1.00000e3 and takes the next prefix.
std::pair<std::string, int> Rounded(double Magnitude) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.*e", Digits - 1, Magnitude);
  const char* E = std::strchr(Text, 'e');
  return {std::string(Text, static_cast<std::size_t>(E - Text)), std::atoi(E + 1)};
}

// Mantissa "d.ddddd" with its point moved Shift places (negative: to the left).
std::string Positional(const std::string& Mantissa, int Shift) {
  std::string Figures = Mantissa.substr(0, 1) + Mantissa.substr(2);
  int Point = 1 + Shift;
  if (Point <= 0) {
    Figures.insert(0, static_cast<std::size_t>(1 - Point), '0');
    Point = 1;
  }
  if (Point >= static_cast<int>(Figures.size()))
    Figures.append(static_cast<std::size_t>(Point) - Figures.size(), '0');
  else
    Figures.insert(static_cast<std::size_t>(Point), 1, '.');
  return DropTrailingZeros(Figures);
}

// Prefix: whether an SI prefix takes the value's powers of a thousand.
std::string Engineering(double Value, std::string_view Unit, bool Prefix) {
  if (!std::isfinite(Value)) return MissingText;
  const std::string Space = Unit.empty() ? "" : " ";
  if (Value == 0) return "0" + Space + std::string(Unit);
  const auto [Mantissa, Power] = Rounded(std::abs(Value));
  const std::string Sign = Value < 0 ? "-" : "";
  if (!Prefix) {
    // Far from 1 a plain number grows unreadable: the exponent takes over.
    if (Power < -4 || Power >= Digits)
      return Sign + DropTrailingZeros(Mantissa) + "e" + std::to_string(Power) + Space + std::string(Unit);
    return Sign + Positional(Mantissa, Power) + Space + std::string(Unit);
  }
  const int Last = static_cast<int>(Prefixes.size()) - 1;
  // Floor division by three of a power that may be negative.
  const int Index = std::clamp((Power - FirstPrefixPower + 300) / 3 - 100, 0, Last);
  const std::string PrefixText = Prefixes[static_cast<std::size_t>(Index)];
  const std::string Number = Sign + Positional(Mantissa, Power - FirstPrefixPower - 3 * Index);
  return PrefixText.empty() && Unit.empty() ? Number : Number + " " + PrefixText + std::string(Unit);
}
}  // namespace

std::string EngineeringText(double Value, std::string_view Unit) { return Engineering(Value, Unit, TakesPrefix(Unit)); }

std::string EngineeringNumber(double Value) { return Engineering(Value, "", true); }

std::string EngineeringText(const std::optional<double>& Value, std::string_view Unit) {
  return Value ? EngineeringText(*Value, Unit) : MissingText;
}

std::string EngineeringSeconds(double Us) { return EngineeringText(Us / 1e6, "s"); }
