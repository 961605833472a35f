#include "acquisition/DurationText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "format/CsvFormat.h"
#include "logging/Exceptions.h"

namespace {
// Far beyond any exponent a double can reach, yet safe from wrapping when
// digit counts are added to it.
constexpr long long ExponentLimit = 1'000'000'000'000;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

std::string_view::size_type DigitRun(std::string_view S, std::string_view::size_type From) {
  while (From < S.size() && IsDigit(S[From])) ++From;
  return From;
}

// A text that follows the number grammar, taken apart.
struct TNumberText {
  bool Negative = false;
  std::string_view Body;      // everything after the sign
  std::string_view Mantissa;  // digits and point, before the exponent
  long long PointPlace = 0;   // how many digits stand before the point
  long long Exponent = 0;
};

long long ReadExponent(std::string_view Digits, bool Negative) {
  long long Value = 0;
  for (char C : Digits) Value = std::min(Value * 10 + (C - '0'), ExponentLimit);
  return Negative ? -Value : Value;
}

// Scans [sign] digits [. digits] [e [sign] digits] after leading spaces. Both digit
// runs may be empty, so "e5" reads as 0; only a text that ends after the spaces and
// the sign has nothing to read.
std::optional<TNumberText> ScanNumber(std::string_view S) {
  TNumberText N;
  auto I = std::min(S.find_first_not_of(' '), S.size());
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) N.Negative = S[I++] == '-';
  if (I == S.size()) return std::nullopt;
  N.Body = S.substr(I);
  const auto IntEnd = DigitRun(S, I);
  auto End = IntEnd;
  if (End < S.size() && S[End] == '.') End = DigitRun(S, End + 1);
  N.Mantissa = S.substr(I, End - I);
  N.PointPlace = static_cast<long long>(IntEnd - I);
  if (End < S.size() && (S[End] == 'e' || S[End] == 'E')) {
    auto E = End + 1;
    const bool NegativeExponent = E < S.size() && S[E] == '-';
    if (E < S.size() && (S[E] == '+' || S[E] == '-')) ++E;
    End = DigitRun(S, E);
    if (End == E) return std::nullopt;
    N.Exponent = ReadExponent(S.substr(E, End - E), NegativeExponent);
  }
  if (End != S.size()) return std::nullopt;
  return N;
}

// Whether a value that a double cannot hold lies above 1 rather than below:
// the place of its first non-zero digit decides.
bool IsBeyondOne(const TNumberText& N) {
  long long Place = N.PointPlace;
  for (char C : N.Mantissa) {
    if (C == '.') continue;
    if (C != '0') return Place + N.Exponent > 0;
    --Place;
  }
  return false;
}
}  // namespace

std::optional<double> ReadDurationText(const std::string& Text) {
  const std::optional<TNumberText> N = ScanNumber(Text);
  if (!N) return std::nullopt;
  double Value = 0;
  // A mantissa without digits ("", ".") leaves from_chars nothing to read: zero.
  if (N->Mantissa.find_first_of("0123456789") != std::string_view::npos) {
    const std::from_chars_result Result = std::from_chars(N->Body.data(), N->Body.data() + N->Body.size(), Value);
    if (Result.ec == std::errc::result_out_of_range) {
      if (IsBeyondOne(*N)) throw FloatingPointOverflow();
      Value = 0;
    }
  }
  return N->Negative ? -Value : Value;
}

double SalvageDigits(const std::string& Text) {
  double Value = 0;
  for (char C : Text) {
    if (!IsDigit(C)) continue;
    Value = Value * 10 + (C - '0');
    if (std::isinf(Value)) throw FloatingPointOverflow();
  }
  return Value;
}

bool DurationInRange(double Seconds) { return Seconds >= MinDurationSeconds && Seconds <= MaxDurationSeconds; }

double ClampDuration(double Seconds) { return std::min(std::max(Seconds, MinDurationSeconds), MaxDurationSeconds); }

std::uint32_t DurationToMicros(double Seconds) {
  // nearbyint follows the default rounding mode: to nearest, ties to even.
  return static_cast<std::uint32_t>(std::nearbyint(Seconds * 1e6));
}

TNormalisedDuration NormaliseDurationText(const std::string& Text) {
  const std::optional<double> Read = ReadDurationText(Text);
  const double Seconds = ClampDuration(Read ? *Read : SalvageDigits(Text));
  return {Seconds, FormatGeneral(Seconds), DurationToMicros(Seconds)};
}
