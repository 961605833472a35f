#include "format/CsvFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int RoundedDigits = 18;
constexpr int SignificantDigits = 15;

// The significant digits of a positive finite value, rounded as the log file
// wants them, and its decimal exponent E: value = 0.Digits x 10^E.
struct TDecimal {
  char Digits[RoundedDigits];
  int Count;
  int E;
};

// Rounds to 18 digits (ties to even) and then cuts to 15 with halves rounded up:
// two steps, because the one-step rounding differs where digits 16 to 18 are 499
// followed by more.
TDecimal ToDecimal(double Magnitude) {
  char Text[32];  // "d.ddddddddddddddddde-ddd"
  const auto Result =
      std::to_chars(Text, Text + sizeof Text, Magnitude, std::chars_format::scientific, RoundedDigits - 1);
  TDecimal D{};
  D.Digits[0] = Text[0];
  std::memcpy(D.Digits + 1, Text + 2, RoundedDigits - 1);
  int Exponent = 0;
  const char* ExponentText = Text + RoundedDigits + 2;  // past "e"
  std::from_chars(ExponentText + (*ExponentText == '+'), Result.ptr, Exponent);
  D.E = Exponent + 1;

  D.Count = SignificantDigits;
  if (D.Digits[SignificantDigits] >= '5') {
    int I = SignificantDigits - 1;
    while (I >= 0 && D.Digits[I] == '9') D.Digits[I--] = '0';
    if (I >= 0) {
      ++D.Digits[I];
    } else {
      D.Digits[0] = '1';
      ++D.E;
    }
  }
  while (D.Digits[D.Count - 1] == '0') --D.Count;
  return D;
}

void AppendPositional(std::string& Out, const TDecimal& D) {
  if (D.E <= 0) {
    Out += "0.";
    Out.append(-D.E, '0');
    Out.append(D.Digits, D.Count);
    return;
  }
  if (D.Count <= D.E) {
    Out.append(D.Digits, D.Count);
    Out.append(D.E - D.Count, '0');
    return;
  }
  Out.append(D.Digits, D.E);
  Out += '.';
  Out.append(D.Digits + D.E, D.Count - D.E);
}

void AppendExponent(std::string& Out, const TDecimal& D) {
  Out += D.Digits[0];
  if (D.Count > 1) {
    Out += '.';
    Out.append(D.Digits + 1, D.Count - 1);
  }
  Out += 'E';
  const int Exponent = D.E - 1;
  if (Exponent < 0) Out += '-';
  Out += std::to_string(std::abs(Exponent));
}

}  // namespace

std::string LogFileName(const TLocalDateTime& T) {
  char Name[64];
  std::snprintf(Name, sizeof Name, "Log %.4d%.2d%.2d_%.2d%.2d%.2d.csv", T.Year, T.Month, T.Day, T.Hour, T.Minute,
                T.Second);
  return Name;
}

std::string FormatGeneral(double V) {
  if (V == 0) return "0";
  if (!std::isfinite(V)) {
    char Text[8];
    return std::string(Text, std::to_chars(Text, Text + sizeof Text, V).ptr);
  }
  std::string Out;
  if (std::signbit(V)) Out += '-';
  const TDecimal D = ToDecimal(std::fabs(V));
  if (D.E >= -3 && D.E <= 15)
    AppendPositional(Out, D);
  else
    AppendExponent(Out, D);
  return Out;
}

std::string JoinStrings(std::span<const std::string> Strings, int HighIndex) {
  const auto Parts = Strings.first(static_cast<std::size_t>(HighIndex + 1));
  std::size_t Length = 0;
  for (const std::string& S : Parts) Length += S.size();
  std::string Result;
  Result.reserve(Length);
  for (const std::string& S : Parts) Result += S;
  return Result;
}
