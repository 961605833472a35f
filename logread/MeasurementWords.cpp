/*
 * Turns measurements into a row of words and back. A single visitor walks the figures, and the
 * writer, the reader and the compile-time count all go through it, so a word's meaning rests on
 * its place in the visiting order alone. Moving a figure in the visitor therefore changes how rows
 * written earlier are read.
 */
#include "logread/MeasurementWords.h"

#include <bit>
#include <type_traits>

namespace {

// Visits every figure of M in one fixed order, for writing and reading alike.
template <typename TMeasures, typename TVisit>
constexpr void VisitFigures(TMeasures& M, TVisit&& Visit) {
  auto& F = M.Figures;
  Visit(M.VelocityWindowUs);
  Visit(F.Records);
  for (auto& A : F.Analog) {
    Visit(A.Rms);
    Visit(A.Std);
  }
  for (auto& D : F.Digital) {
    Visit(D.Rising);
    Visit(D.Falling);
    Visit(D.FrequencyHz);
    Visit(D.Duty);
    for (auto* Widths : {&D.High, &D.Low}) {
      Visit(Widths->ShortestUs);
      Visit(Widths->LongestUs);
    }
  }
  Visit(F.Quad.Start);
  Visit(F.Quad.End);
  Visit(F.Quad.Delta);
  Visit(F.Quad.Velocity);
  Visit(F.Quad.Reversals);
  Visit(F.Quad.PeakVelocity);
}

template <typename T>
std::uint64_t WordOf(T Value) {
  if constexpr (std::is_same_v<T, double>)
    return std::bit_cast<std::uint64_t>(Value);
  else
    return static_cast<std::uint64_t>(Value);  // a signed value keeps its bits
}

template <typename T>
T ValueOf(std::uint64_t Word) {
  // Undoes WordOf: a signed -1 was widened to a word of all ones, and narrowing it to the figure's
  // type gives -1 again.
  if constexpr (std::is_same_v<T, double>)
    return std::bit_cast<double>(Word);
  else
    return static_cast<T>(Word);
}

template <typename T>
struct TIsOptional : std::false_type {};
template <typename T>
struct TIsOptional<std::optional<T>> : std::true_type {};

constexpr std::size_t WordsOfFigures() {
  TWholeMeasurements M;
  std::size_t Count = 0;
  VisitFigures(M,
               [&](const auto& Figure) { Count += TIsOptional<std::remove_cvref_t<decltype(Figure)>>::value ? 2 : 1; });
  return Count;
}
// A figure added to the visitor stops the build here until the header's count is changed with it.
static_assert(WordsOfFigures() == MeasurementWordCount);

}  // namespace

TMeasurementWords MeasurementWords(const TWholeMeasurements& M) {
  TMeasurementWords Words{};
  std::size_t At = 0;
  VisitFigures(M, [&](const auto& Figure) {
    using T = std::remove_cvref_t<decltype(Figure)>;
    if constexpr (TIsOptional<T>::value) {
      Words[At++] = Figure.has_value();
      // An absent value is written as 0, so equal measurements give equal words.
      Words[At++] = Figure ? WordOf(*Figure) : 0;
    } else {
      Words[At++] = WordOf(Figure);
    }
  });
  return Words;
}

std::optional<TWholeMeasurements> MeasurementsFromWords(const TMeasurementWords& Words) {
  TWholeMeasurements M;
  std::size_t At = 0;
  bool Valid = true;
  VisitFigures(M, [&](auto& Figure) {
    using T = std::remove_cvref_t<decltype(Figure)>;
    if constexpr (TIsOptional<T>::value) {
      // The two initialisers run in order, so the flag is taken before its value.
      const std::uint64_t Present = Words[At++], Value = Words[At++];
      // A flag other than 0 or 1 rejects the whole row, but the walk still goes on to its end.
      Valid = Valid && Present <= 1;
      if (Present == 1) Figure = ValueOf<typename T::value_type>(Value);
    } else {
      Figure = ValueOf<T>(Words[At++]);
    }
  });
  if (!Valid) return std::nullopt;
  return M;
}
