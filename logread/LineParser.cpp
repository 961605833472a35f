#include "logread/LineParser.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "format/CsvFormat.h"

namespace {

constexpr std::string_view Note = SimultaneousNote;

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxPower = 22;
constexpr std::uint64_t MaxMantissa = std::uint64_t{1} << 53;
constexpr int MaxDigits = 19;  // no uint64 overflow

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

static_assert(std::endian::native == std::endian::little, "digits are read eight bytes at a time");

constexpr std::uint64_t PowersOfTenInt[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000};

// The leading digits of the eight bytes at P, at most eight, as a number; Count is
// how many there are.
[[gnu::always_inline]] inline std::uint64_t LeadingDigits(const char* P, int& Count) {
  constexpr std::uint64_t Zeros = 0x3030303030303030, Tops = 0x8080808080808080;
  std::uint64_t V;
  std::memcpy(&V, P, sizeof V);
  const std::uint64_t Values = V ^ Zeros;  // digits become 0 to 9
  // The top bit of each byte that is not a digit; a carry may spoil later bytes,
  // never the first that is not a digit.
  const std::uint64_t NotDigits = ((Values + 0x7676767676767676) | Values) & Tops;
  Count = std::countr_zero(NotDigits) / 8;
  if (Count == 0) return 0;
  std::uint64_t X = Values << (8 * (8 - Count));  // zeros in front: the same number
  X = X * 10 + (X >> 8);                          // pairs of digits
  constexpr std::uint64_t Mask = 0x000000FF000000FF;
  return ((X & Mask) * (100 + (1000000ULL << 32)) + ((X >> 16) & Mask) * (1 + (10000ULL << 32))) >> 32;
}

// Adds the digits at Q to Mantissa; returns past them.
[[gnu::always_inline]] inline const char* TakeDigits(const char* Q, const char* End, std::uint64_t& Mantissa,
                                                     int& Taken) {
  for (int Count = 8; Count == 8 && End - Q >= 8; Q += Count, Taken += Count) {
    const std::uint64_t Value = LeadingDigits(Q, Count);
    Mantissa = Mantissa * PowersOfTenInt[Count] + Value;
  }
  for (; Q < End && IsDigit(*Q); ++Q, ++Taken) Mantissa = Mantissa * 10 + static_cast<unsigned>(*Q - '0');
  return Q;
}

// A decimal integer of at most 15 digits with, for a signed type, a "-" before
// it, when it fits; anything else is left to std::from_chars (false).
template <typename TInteger>
bool ParseIntegerText(const char*& P, const char* End, TInteger& Value) {
  if (End - P < 17) return false;  // room for two word reads
  const char* Q = P;
  const bool Negative = std::is_signed_v<TInteger> && *Q == '-';
  Q += Negative;
  int Count = 0;
  std::uint64_t Magnitude = LeadingDigits(Q, Count);
  if (Count == 0) return false;
  Q += Count;
  if (Count == 8) {
    const std::uint64_t Rest = LeadingDigits(Q, Count);
    if (Count == 8) return false;
    Magnitude = Magnitude * PowersOfTenInt[Count] + Rest;
    Q += Count;
  }
  const auto Largest = static_cast<std::uint64_t>(std::numeric_limits<TInteger>::max());
  if (Magnitude > Largest + Negative) return false;
  Value = static_cast<TInteger>(Negative ? 0 - Magnitude : Magnitude);
  P = Q;
  return true;
}

// Whether the eight bytes in V are ",b,b,b,b" with each b "0" or "1".
constexpr bool IsDigitalsText(std::uint64_t V) { return (V & 0xFEFFFEFFFEFFFEFF) == 0x302C302C302C302C; }

// The four digital bits of such a text, D0 first: the low bits of its bytes 1, 3, 5
// and 7, moved to bits 48 to 51 by one multiplication whose other products miss them.
constexpr std::uint8_t DigitalsOf(std::uint64_t V) {
  constexpr std::uint64_t Gather = std::uint64_t{1} << 48 | std::uint64_t{1} << 33 | 1 << 18 | 1 << 3;
  return static_cast<std::uint8_t>(((V >> 8 & 0x0001000100010001) * Gather) >> 48 & 0xF);
}

// ",b,b,b,b": the four digital bits, D0 first.
[[gnu::always_inline]] inline bool ParseDigitalsText(const char*& P, const char* End, std::uint8_t& Bits) {
  if (End - P < 8) return false;
  std::uint64_t V;
  std::memcpy(&V, P, sizeof V);
  if (!IsDigitalsText(V)) return false;
  Bits = DigitalsOf(V);
  P += 8;
  return true;
}

// The volts as the log writes them: at most 15 significant digits, positional or
// with "E-n". Such a number is an integer up to 2^53 times a power of ten up to
// 10^22, both exact as doubles, so one multiplication or division rounds it
// correctly, as std::from_chars would. Anything else is left to it (false).
bool ParseVoltsText(const char*& P, const char* End, double& Value) {
  const char* Q = P;
  const bool Negative = Q < End && *Q == '-';
  Q += Negative;
  std::uint64_t Mantissa = 0;
  int Taken = 0, Scale = 0;  // Value = Mantissa * 10^-Scale
  Q = TakeDigits(Q, End, Mantissa, Taken);
  if (Q < End && *Q == '.') {
    const int Whole = Taken;
    Q = TakeDigits(Q + 1, End, Mantissa, Taken);
    Scale = Taken - Whole;
  }
  if (Taken == 0 || Taken > MaxDigits || Mantissa > MaxMantissa) return false;
  int Exponent = 0;
  if (Q < End && (*Q == 'E' || *Q == 'e')) {
    ++Q;
    const bool NegativeExponent = Q < End && *Q == '-';
    Q += NegativeExponent || (Q < End && *Q == '+');
    const char* const ExponentDigits = Q;
    for (; Q < End && IsDigit(*Q) && Q - ExponentDigits < 3; ++Q) Exponent = Exponent * 10 + (*Q - '0');
    if (Q == ExponentDigits || (Q < End && IsDigit(*Q))) return false;
    if (NegativeExponent) Exponent = -Exponent;
  }
  const int Power = Exponent - Scale;
  if (Power < -MaxPower || Power > MaxPower) return false;
  const auto M = static_cast<double>(Mantissa);
  Value = Power < 0 ? M / PowersOfTen[-Power] : M * PowersOfTen[Power];
  if (Negative) Value = -Value;
  P = Q;
  return true;
}

// Up to 16 digits at Q, two word reads; Count is how many (16: perhaps more follow).
[[gnu::always_inline]] inline std::uint64_t WordDigits(const char*& Q, int& Count) {
  std::uint64_t Value = LeadingDigits(Q, Count);
  Q += Count;
  if (Count == 8) {
    int More = 0;
    const std::uint64_t Rest = LeadingDigits(Q, More);
    Value = Value * PowersOfTenInt[More] + Rest;
    Q += More;
    Count += More;
  }
  return Value;
}

// Bit K set where byte K of the 64 at P is a comma: eight word reads.
[[gnu::always_inline]] inline std::uint64_t WordCommaMask(const char* P) {
  constexpr std::uint64_t Commas = 0x2C2C2C2C2C2C2C2C, Low7 = 0x7F7F7F7F7F7F7F7F;
  std::uint64_t Mask = 0;
  for (int Word = 0; Word < 8; ++Word) {
    std::uint64_t V;
    std::memcpy(&V, P + 8 * Word, sizeof V);
    const std::uint64_t X = V ^ Commas;                              // commas become zero bytes
    const std::uint64_t Zeros = ~(((X & Low7) + Low7) | X) & ~Low7;  // the top bit of each zero byte
    Mask |= (((Zeros >> 7) * 0x0102040810204080) >> 56) << (8 * Word);
  }
  return Mask;
}

#if defined(__SSE2__)
// The same from four vectors.
[[gnu::always_inline]] inline std::uint64_t VectorCommaMask(const char* P) {
  const __m128i Commas = _mm_set1_epi8(',');
  std::uint64_t Mask = 0;
  for (int Block = 0; Block < 4; ++Block) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * Block));
    Mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Commas)))} << (16 * Block);
  }
  return Mask;
}
#endif

template <TLineParsePath Path>
[[gnu::always_inline]] inline std::uint64_t CommaMask(const char* P) {
#if defined(__SSE2__)
  if constexpr (Path != TLineParsePath::Scalar) return VectorCommaMask(P);
#endif
  return WordCommaMask(P);
}

// The digits in [Q, End) as a number, when there are 1 to 16 and nothing else.
[[gnu::always_inline]] inline bool FieldDigits(const char* Q, const char* End, std::uint64_t& Value) {
  int Count = 0;
  Value = WordDigits(Q, Count);
  return Q == End && Count > 0;
}

// The lines the tool writes: every field plain, numbers of at most 16 digits, volts
// positional ("-0.125", "3"), read with word reads and no bounds checks: at least
// UsualLineRoom bytes must follow the line's start. The fields' ends come from the
// commas all at once, so that the fields are read side by side rather than each
// after the one before. Null for anything else, left to the field by field parse,
// which also names what is wrong.
constexpr std::ptrdiff_t UsualLineRoom = 128;

// Sets the sign bit without a branch: the signs of a noisy signal are random.
[[gnu::always_inline]] inline double WithSign(double Magnitude, bool Negative) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(Magnitude) | std::uint64_t{Negative} << 63);
}

#if defined(__SSE2__)
// The volts of the usual shape in [Q, End): a dot, at most 16 digits after it, read as
// one vector of the 16 bytes before End, which must lie in the line at Line. False
// for any other shape, left to UsualVolts.
[[gnu::always_inline]] inline bool VectorVolts(const char* Line, const char* Q, const char* End, double& Value) {
  if (End - Line < 17) return false;
  const bool Negative = *Q == '-';
  Q += Negative;
  const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(End - 16));
  // The last dot before End; one in an earlier field leaves a comma among the digits.
  const unsigned Dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('.'))));
  const char* const Dot = Dots ? End - 16 + std::bit_width(Dots) - 1 : End - 17;
  const int Whole = static_cast<int>(Dot - Q), Fraction = static_cast<int>(End - Dot - 1);
  if (*Dot != '.' || Whole < 1 || Fraction < 1 || Whole + Fraction > MaxDigits) return false;
  // Read at Fraction: its last Fraction bytes are set.
  static constexpr std::uint8_t LastBytes[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                                 0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i Wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LastBytes + Fraction));
  const __m128i Digits = _mm_sub_epi8(Bytes, _mm_set1_epi8('0'));
  const __m128i Bad = _mm_and_si128(_mm_subs_epu8(Digits, _mm_set1_epi8(9)), Wanted);  // zero for 0 to 9
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(Bad, _mm_setzero_si128())) != 0xFFFF) return false;
  std::uint64_t Mantissa = static_cast<unsigned char>(*Q - '0');
  if (Whole != 1 || Mantissa > 9)
    if (!FieldDigits(Q, Dot, Mantissa)) return false;
  // The bytes before the fraction become leading zeros; then pairs, fours and eights
  // of digits, the earlier (lower) one of each pair of lanes the higher.
  const __m128i Kept = _mm_and_si128(Digits, Wanted);
  const __m128i Pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(Kept, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                                      _mm_srli_epi16(Kept, 8));
  const __m128i Fours = _mm_madd_epi16(Pairs, _mm_set1_epi32(1 << 16 | 100));
  const __m128i Eights = _mm_madd_epi16(_mm_packs_epi32(Fours, Fours), _mm_set1_epi32(1 << 16 | 10000));
  Mantissa = Mantissa * PowersOfTenInt[Fraction] +
             std::uint64_t{static_cast<std::uint32_t>(_mm_cvtsi128_si32(Eights))} * 100000000 +
             static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(Eights, 4)));
  if (Mantissa > MaxMantissa) return false;
  Value = WithSign(static_cast<double>(Mantissa) / PowersOfTen[Fraction], Negative);
  return true;
}
#endif

[[gnu::always_inline]] inline bool UsualVolts(const char* Q, const char* End, double& Value) {
  const bool Negative = *Q == '-';
  Q += Negative;
  int Whole = 0, Fraction = 0;
  std::uint64_t Mantissa = WordDigits(Q, Whole);
  if (*Q == '.') {
    const std::uint64_t Digits = WordDigits(++Q, Fraction);
    if (Fraction == 0 || Whole + Fraction > MaxDigits) return false;
    Mantissa = Mantissa * PowersOfTenInt[Fraction] + Digits;
  }
  if (Q != End || Whole == 0 || Mantissa > MaxMantissa) return false;
  // Exact as a double and divided by an exact power of ten: rounded once, correctly.
  Value = WithSign(static_cast<double>(Mantissa) / PowersOfTen[Fraction], Negative);
  return true;
}

// The volts field [Q, End) of the line at Line.
template <TLineParsePath Path>
[[gnu::always_inline]] inline bool LineVolts([[maybe_unused]] const char* Line, const char* Q, const char* End,
                                             double& Value) {
#if defined(__SSE2__)
  if constexpr (Path != TLineParsePath::Scalar)
    if (VectorVolts(Line, Q, End, Value)) return true;
#endif
  return UsualVolts(Q, End, Value);
}

template <TLineParsePath Path>
[[gnu::always_inline]] inline const char* ParseUsualLine(const char* P, TLogRecord& R) {
  std::uint64_t Commas = CommaMask<Path>(P);
  const char* Ends[4];  // of the time, the volts and the count
  for (const char*& End : Ends) {
    End = P + std::countr_zero(Commas);
    Commas &= Commas - 1;
  }
  if (Ends[3] >= P + 64) return nullptr;
  std::uint64_t Time = 0, Quad = 0;
  const bool Negative = Ends[2][1] == '-';
  if (!FieldDigits(P, Ends[0], Time) || Time > LastMicrosecond ||
      !LineVolts<Path>(P, Ends[0] + 1, Ends[1], R.Volts[0]) || !LineVolts<Path>(P, Ends[1] + 1, Ends[2], R.Volts[1]) ||
      !FieldDigits(Ends[2] + 1 + Negative, Ends[3], Quad) ||
      Quad > std::uint64_t{std::numeric_limits<std::int32_t>::max()} + Negative)
    return nullptr;
  R.TimeUs = static_cast<std::uint32_t>(Time);
  R.Quad = static_cast<std::int32_t>(Negative ? 0 - Quad : Quad);
  const char* Q = Ends[3];
  if (!ParseDigitalsText(Q, Q + 8, R.Bits)) return nullptr;
  R.Simultaneous = *Q == ',';
  if (R.Simultaneous) {
    if (std::memcmp(Q, Note.data(), Note.size()) != 0) return nullptr;
    Q += Note.size();
  }
  if (Q[0] != '\r' || Q[1] != '\n') return nullptr;
  return Q + 2;
}

struct TCursor {
  const char* P;
  const char* End;
  const char* Error = nullptr;

  bool Fail(const char* What) {
    if (!Error) Error = What;
    return false;
  }
  bool Comma(const char* What) {
    if (P < End && *P == ',') {
      ++P;
      return true;
    }
    return Fail(What);
  }
  template <typename TNumber>
  bool Number(TNumber& Value, const char* What) {
    if constexpr (std::is_integral_v<TNumber>)
      if (ParseIntegerText(P, End, Value)) return true;
    const auto [Ptr, Ec] = std::from_chars(P, End, Value);
    if (Ec != std::errc() || Ptr == P) return Fail(What);
    P = Ptr;
    return true;
  }
  bool Volts(double& Value, const char* What) {
    if (ParseVoltsText(P, End, Value)) return true;
    return Number(Value, What) && (std::isfinite(Value) || Fail(What));
  }
  // ",b,b,b,b" after the count: all four at once when they are plain.
  bool Digitals(std::uint8_t& Bits) {
    if (ParseDigitalsText(P, End, Bits)) return true;
    return Comma("expected a comma after the count") && Bit(Bits, 0, "expected 0 or 1 for D0") &&
           Comma("expected a comma after D0") && Bit(Bits, 1, "expected 0 or 1 for D1") &&
           Comma("expected a comma after D1") && Bit(Bits, 2, "expected 0 or 1 for D2") &&
           Comma("expected a comma after D2") && Bit(Bits, 3, "expected 0 or 1 for D3");
  }
  bool Bit(std::uint8_t& Bits, int Index, const char* What) {
    if (P < End && (*P == '0' || *P == '1')) {
      Bits |= static_cast<std::uint8_t>((*P++ - '0') << Index);
      return true;
    }
    return Fail(What);
  }
  bool LineEnd() {
    if (End - P >= 2 && P[0] == '\r' && P[1] == '\n') {
      P += 2;
      return true;
    }
    return Fail("expected CR LF after the last field");
  }
  TLineParse Result() const { return Error ? TLineParse{nullptr, Error} : TLineParse{P, ""}; }
};

// The build's own path: SSE2 wherever the compiler may assume it.
#if defined(__SSE2__)
constexpr TLineParsePath OwnPath = TLineParsePath::Vector;
#else
constexpr TLineParsePath OwnPath = TLineParsePath::Scalar;
#endif

template <TLineParsePath Path>
[[gnu::always_inline]] inline const char* UsualLines(const char* Begin, const char* End, TLogRecord* Records,
                                                     std::size_t& Count) {
  std::size_t Parsed = 0;
  const char* P = Begin;
  for (const char* Next;
       Parsed < Count && End - P >= UsualLineRoom && (Next = ParseUsualLine<Path>(P, Records[Parsed])); P = Next)
    ++Parsed;
  Count = Parsed;
  return P;
}

const char* ScalarLines(const char* Begin, const char* End, TLogRecord* Records, std::size_t& Count) {
  return UsualLines<TLineParsePath::Scalar>(Begin, End, Records, Count);
}

#if defined(__x86_64__)
// The wide path: AVX2 vectors, taken where the processor has them (checked once at
// run time), so that the build still runs on any x86-64. It reads the lines the tool
// writes most, with one digit before the volts' dot, and hands any other line to the
// build's own path, which gives what it would give had it read that line itself.

[[gnu::noinline]] const char* OwnLine(const char* P, TLogRecord& R) { return ParseUsualLine<OwnPath>(P, R); }

// Bit K set where byte K of the 64 in Low and High is C.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline std::uint64_t WideMask(__m256i Low, __m256i High, char C) {
  const __m256i Bytes = _mm256_set1_epi8(C);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Low, Bytes))) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(High, Bytes)))} << 32;
}

// At index Length: the shuffle that moves the first Length of 16 bytes to the end,
// with zeros before them (0x80 gives a zero).
struct TAlignShuffles {
  alignas(16) std::uint8_t Bytes[17][16];
};
constexpr TAlignShuffles MakeAlignShuffles() {
  TAlignShuffles Shuffles{};
  for (int Length = 0; Length <= 16; ++Length)
    for (int K = 0; K < 16; ++K)
      Shuffles.Bytes[Length][K] = static_cast<std::uint8_t>(K < 16 - Length ? 0x80 : K - (16 - Length));
  return Shuffles;
}
constexpr TAlignShuffles AlignShuffles = MakeAlignShuffles();

// Whether each of Widths is 1 to 16.
template <typename... TWidths>
[[gnu::always_inline]] inline bool FieldWidths(TWidths... Widths) {
  return ((static_cast<std::size_t>(Widths) - 1) | ...) < 16;  // a width of 0 or less wraps to a huge one
}

// The numbers of two fields of 1 to 16 digits (FieldWidths), at A and at B, side by
// side in the vector's halves; false when either holds anything but digits.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline bool TwoFields(const char* A, std::ptrdiff_t WidthA,
                                                                      const char* B, std::ptrdiff_t WidthB,
                                                                      std::uint64_t& ValueA, std::uint64_t& ValueB) {
  const __m256i Bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(B), reinterpret_cast<const __m128i*>(A));
  const __m256i Shuffle = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(AlignShuffles.Bytes[WidthB]),
                                              reinterpret_cast<const __m128i*>(AlignShuffles.Bytes[WidthA]));
  const __m256i Digits = _mm256_shuffle_epi8(_mm256_sub_epi8(Bytes, _mm256_set1_epi8('0')), Shuffle);
  const __m256i Over = _mm256_subs_epu8(Digits, _mm256_set1_epi8(9));  // zero for 0 to 9
  if (!_mm256_testz_si256(Over, Over)) return false;
  // Pairs, fours and eights of digits, the earlier of each the higher.
  const __m256i Pairs = _mm256_maddubs_epi16(Digits, _mm256_set1_epi16(1 << 8 | 10));
  const __m256i Fours = _mm256_madd_epi16(Pairs, _mm256_set1_epi32(1 << 16 | 100));
  const __m256i Eights = _mm256_madd_epi16(_mm256_packus_epi32(Fours, Fours), _mm256_set1_epi32(1 << 16 | 10000));
  const __m256i Values =
      _mm256_add_epi64(_mm256_mul_epu32(Eights, _mm256_set1_epi64x(100000000)), _mm256_srli_epi64(Eights, 32));
  ValueA = static_cast<std::uint64_t>(_mm256_extract_epi64(Values, 0));
  ValueB = static_cast<std::uint64_t>(_mm256_extract_epi64(Values, 2));
  return true;
}

// A volts field as the wide path reads it: "-d.ddd", the sign optional, as the
// digits without the dot and their count after it.
struct TWideVolts {
  std::uint64_t Mantissa;
  int Fraction;
  bool Negative;
};

// The volts field after the comma at Comma, its dot at Dot if it has the shape, and
// its end at End; Digits is the number after the dot as read.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline bool WideVolts(const char* Comma, const char* Dot,
                                                                      const char* End, std::uint64_t Digits,
                                                                      TWideVolts& Volts) {
  Volts.Negative = Comma[1] == '-';
  const unsigned Whole = static_cast<unsigned char>(Comma[1 + Volts.Negative]) - unsigned{'0'};
  if (*Dot != '.' || Whole > 9) return false;
  Volts.Fraction = static_cast<int>(End - Dot - 1);
  Volts.Mantissa = Whole * PowersOfTenInt[Volts.Fraction] + Digits;
  return Volts.Mantissa <= MaxMantissa;
}

// Both volts at once, each exact as a double and divided by an exact power of ten, as
// the plain path does.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline void StoreVolts(const TWideVolts& A, const TWideVolts& B,
                                                                       double (&Volts)[2]) {
  const __m128d Mantissas = _mm_set_pd(static_cast<double>(static_cast<std::int64_t>(B.Mantissa)),
                                       static_cast<double>(static_cast<std::int64_t>(A.Mantissa)));
  const __m128d Powers = _mm_set_pd(PowersOfTen[B.Fraction], PowersOfTen[A.Fraction]);
  const __m128i Signs = _mm_set_epi64x(std::int64_t{B.Negative} << 63, std::int64_t{A.Negative} << 63);
  _mm_storeu_pd(Volts, _mm_or_pd(_mm_div_pd(Mantissas, Powers), _mm_castsi128_pd(Signs)));
}

// The usual line at P as the wide path reads it: null when it is of another shape.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline const char* WideLine(const char* P, TLogRecord& R) {
  const __m256i Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  const __m256i High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32));
  std::uint64_t Commas = WideMask(Low, High, ',');
  const int Lf = std::countr_zero(WideMask(Low, High, '\n'));
  const char* Ends[4];  // of the time, the volts and the count
  for (const char*& End : Ends) {
    End = P + std::countr_zero(Commas);
    Commas &= Commas - 1;
  }
  // The line end right after the bits, within the 64 bytes: every comma above lies in them.
  if (P + Lf != Ends[3] + 9) return nullptr;
  std::uint64_t Tail;
  std::memcpy(&Tail, Ends[3], sizeof Tail);
  if (!IsDigitalsText(Tail) || Ends[3][8] != '\r') return nullptr;
  const bool Negative = Ends[2][1] == '-';
  const char* const Dot0 = Ends[0] + 2 + (Ends[0][1] == '-');  // where the shape has them
  const char* const Dot1 = Ends[1] + 2 + (Ends[1][1] == '-');
  const std::ptrdiff_t TimeWidth = Ends[0] - P, QuadWidth = Ends[3] - Ends[2] - 1 - Negative;
  const std::ptrdiff_t Width0 = Ends[1] - Dot0 - 1, Width1 = Ends[2] - Dot1 - 1;
  std::uint64_t Time, Quad, Digits0, Digits1;
  TWideVolts Volts0, Volts1;
  if (!FieldWidths(TimeWidth, QuadWidth, Width0, Width1) ||
      !TwoFields(P, TimeWidth, Ends[2] + 1 + Negative, QuadWidth, Time, Quad) ||
      !TwoFields(Dot0 + 1, Width0, Dot1 + 1, Width1, Digits0, Digits1) || Time > LastMicrosecond ||
      Quad > std::uint64_t{std::numeric_limits<std::int32_t>::max()} + Negative ||
      !WideVolts(Ends[0], Dot0, Ends[1], Digits0, Volts0) || !WideVolts(Ends[1], Dot1, Ends[2], Digits1, Volts1))
    return nullptr;
  StoreVolts(Volts0, Volts1, R.Volts);
  R.TimeUs = static_cast<std::uint32_t>(Time);
  R.Quad = static_cast<std::int32_t>(Negative ? 0 - Quad : Quad);
  R.Bits = DigitalsOf(Tail);
  R.Simultaneous = false;
  return P + Lf + 1;
}

[[gnu::target("avx2,bmi")]] const char* WideLines(const char* Begin, const char* End, TLogRecord* Records,
                                                  std::size_t& Count) {
  std::size_t Parsed = 0;
  const char* P = Begin;
  const std::size_t Most = Count;  // a local, which the records' stores cannot change
  for (const char* Next; Parsed < Most && End - P >= UsualLineRoom; P = Next, ++Parsed)
    if (!(Next = WideLine(P, Records[Parsed])) && !(Next = OwnLine(P, Records[Parsed]))) break;
  Count = Parsed;
  return P;
}

bool HasWideLines() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
}
#endif

}  // namespace

std::string_view LogHeader() { return {CsvHeader, sizeof CsvHeader - 1}; }

TLineParse ParseLine(const char* Begin, const char* End, TLogRecord& R) {
  if (End - Begin >= UsualLineRoom) [[likely]]
    if (const char* Next = ParseUsualLine<OwnPath>(Begin, R)) return {Next, ""};
  TCursor C{Begin, End};
  R.Bits = 0;
  // && stops at the first failure, whose message stays.
  (void)(C.Number(R.TimeUs, "expected the time in microseconds") && C.Comma("expected a comma after the time") &&
         C.Volts(R.Volts[0], "expected the volts of A/D 0") && C.Comma("expected a comma after A/D 0") &&
         C.Volts(R.Volts[1], "expected the volts of A/D 1") && C.Comma("expected a comma after A/D 1") &&
         C.Number(R.Quad, "expected the quadrature count") && C.Digitals(R.Bits));
  if (C.Error) return C.Result();
  R.Simultaneous =
      static_cast<std::size_t>(End - C.P) >= Note.size() && std::memcmp(C.P, Note.data(), Note.size()) == 0;
  if (R.Simultaneous) C.P += Note.size();
  C.LineEnd();
  return C.Result();
}

const char* ParseUsualLines(const char* Begin, const char* End, TLogRecord* Records, std::size_t& Count) {
  static const TLineParsePath Fastest = LineParsePaths().back();
  return ParseUsualLines(Fastest, Begin, End, Records, Count);
}

std::vector<TLineParsePath> LineParsePaths() {
  std::vector<TLineParsePath> Paths{TLineParsePath::Scalar};
  if (OwnPath != TLineParsePath::Scalar) Paths.push_back(OwnPath);
#if defined(__x86_64__)
  if (HasWideLines()) Paths.push_back(TLineParsePath::Wide);
#endif
  return Paths;
}

const char* ParseUsualLines(TLineParsePath Path, const char* Begin, const char* End, TLogRecord* Records,
                            std::size_t& Count) {
  switch (Path) {
    case TLineParsePath::Scalar:
      return ScalarLines(Begin, End, Records, Count);
#if defined(__x86_64__)
    case TLineParsePath::Wide:
      return WideLines(Begin, End, Records, Count);
#endif
    default:
      return UsualLines<OwnPath>(Begin, End, Records, Count);
  }
}

TLineParse ParseLineTime(const char* Begin, const char* End, std::uint32_t& TimeUs) {
  TCursor C{Begin, End};
  if (!(C.Number(TimeUs, "expected the time in microseconds") && C.Comma("expected a comma after the time")))
    return C.Result();
  const void* Lf = std::memchr(C.P, '\n', static_cast<std::size_t>(End - C.P));
  if (!Lf) return {nullptr, "expected a line end"};
  return {static_cast<const char*>(Lf) + 1, ""};
}
