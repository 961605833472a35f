#include "acquisition/RecordRanges.h"

#include <bit>
#include <cstring>
#include <limits>

#include "format/Sample.h"

namespace {

static_assert(std::endian::native == std::endian::little, "records are loaded as whole vectors");

// Bytes / 8 records per vector, each as ADC0, ADC1, the status's low and high word.
template <std::size_t Bytes>
struct TVector {
  typedef std::int16_t Type __attribute__((vector_size(Bytes)));
};
using TPair = TVector<16>::Type;

// Flipping the top bit makes the signed minimum and maximum order unsigned counts.
// The flip leaves the digital bits alone, so the and and the or take flipped values too.
constexpr std::int16_t Flip = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t Top = std::numeric_limits<std::int16_t>::max();

template <typename TV>
struct TLanes {
  TV Min = TV{} + Top, Max = TV{} + Flip, And = ~TV{}, Or = TV{};

  [[gnu::always_inline]] void Add(TV V) {
    const TV F = V ^ Flip;
    Merge({F, F, F, F});
  }
  [[gnu::always_inline]] void Merge(const TLanes& Other) {
    Min = Min < Other.Min ? Min : Other.Min;
    Max = Max > Other.Max ? Max : Other.Max;
    And &= Other.And;
    Or |= Other.Or;
  }
};

// Each vector's two halves, merged: from four records per vector to two.
template <typename TV>
[[gnu::always_inline]] inline TLanes<TPair> Halve(const TLanes<TV>& W) {
  TPair Min[2], Max[2], And[2], Or[2];
  std::memcpy(Min, &W.Min, sizeof Min);
  std::memcpy(Max, &W.Max, sizeof Max);
  std::memcpy(And, &W.And, sizeof And);
  std::memcpy(Or, &W.Or, sizeof Or);
  TLanes<TPair> L{Min[0], Max[0], And[0], Or[0]};
  L.Merge({Min[1], Max[1], And[1], Or[1]});
  return L;
}

// The other record of a pair.
[[gnu::always_inline]] inline TPair Swap(TPair V) { return __builtin_shufflevector(V, V, 4, 5, 6, 7, 0, 1, 2, 3); }

// One record in both halves, which leaves minimum, maximum, and and or as they are.
[[gnu::always_inline]] inline TPair LoadRecord(const std::byte* P) {
  std::uint64_t X;
  std::memcpy(&X, P, sizeof X);
  using TU64x2 = std::uint64_t __attribute__((vector_size(16)));
  const TU64x2 V = {X, X};
  return reinterpret_cast<TPair>(V);
}

template <std::size_t Bytes>
[[gnu::always_inline]] inline TRecordRanges Ranges(const std::byte* Records, std::uint32_t Count) {
  using TV = typename TVector<Bytes>::Type;
  constexpr std::uint32_t PerVector = Bytes / SampleBytes;
  const std::uint32_t Whole = Count / PerVector * PerVector;
  TLanes<TV> Wide;
#pragma GCC unroll 4
  for (std::uint32_t K = 0; K < Whole; K += PerVector) {
    TV V;
    std::memcpy(&V, Records + std::size_t{K} * SampleBytes, Bytes);
    Wide.Add(V);
  }
  // Down to two records per vector, then to one.
  TLanes<TPair> L;
  if constexpr (Bytes == 16) {
    L = Wide;
  } else {
    L = Halve(Wide);
  }
  for (std::uint32_t K = Whole; K < Count; ++K) L.Add(LoadRecord(Records + std::size_t{K} * SampleBytes));
  L.Merge({Swap(L.Min), Swap(L.Max), Swap(L.And), Swap(L.Or)});
  const TPair Min = L.Min ^ Flip, Max = L.Max ^ Flip;
  const auto Bits = [](std::int16_t Word) {
    return static_cast<std::uint8_t>(DigitalBits(static_cast<std::uint16_t>(Word)));
  };
  TRecordRanges R;
  for (int Channel = 0; Channel < 2; ++Channel) {
    R.CountsMin[Channel] = static_cast<std::uint16_t>(Min[Channel]);
    R.CountsMax[Channel] = static_cast<std::uint16_t>(Max[Channel]);
  }
  R.BitsAnd = Bits(L.And[2]);
  R.BitsOr = Bits(L.Or[2]);
  return R;
}

}  // namespace

TRecordRanges RecordRangesByPairs(const std::byte* Records, std::uint32_t Count) { return Ranges<16>(Records, Count); }

// Four records per instruction where the processor has the instructions for it;
// only on ELF targets, as elsewhere GCC cannot keep 32-byte vectors aligned on the stack.
#if defined(__x86_64__) && defined(__ELF__)
namespace {
[[gnu::target("avx2")]] TRecordRanges RangesByQuads(const std::byte* Records, std::uint32_t Count) {
  return Ranges<32>(Records, Count);
}
}  // namespace

TRecordRanges RecordRanges(const std::byte* Records, std::uint32_t Count) {
  static const bool Quads = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return Quads ? RangesByQuads(Records, Count) : RecordRangesByPairs(Records, Count);
}
#else
TRecordRanges RecordRanges(const std::byte* Records, std::uint32_t Count) {
  return RecordRangesByPairs(Records, Count);
}
#endif
