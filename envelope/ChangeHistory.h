// Which buckets the latest versions of an envelope (or of a snapshot of one) changed:
// work done on an earlier version need be redone only from the first bucket changed
// since.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Where a reader last looked: an envelope's version; envelope 0 for nowhere.
struct TChangeMark {
  std::uint64_t Envelope = 0;
  std::uint64_t Version = 0;
};

class TChangeHistory {
 public:
  // Stands for every bucket when none changed.
  static constexpr std::size_t NoBucket = SIZE_MAX;

  TChangeHistory() = default;
  // The history of Envelope's versions from 0 on.
  explicit TChangeHistory(std::uint64_t Envelope) : FEnvelope(Envelope) {}

  // The envelope of the latest step and the version it led to.
  TChangeMark Latest() const { return {FEnvelope, FVersion}; }
  // A step of Envelope from version From to To that changed its buckets from First on.
  void Add(std::uint64_t Envelope, std::uint64_t From, std::uint64_t To, std::size_t First);
  // The first bucket changed since Mark (NoBucket when none); nullopt when not known:
  // another envelope, or a version further back than the steps kept.
  std::optional<std::size_t> Since(const TChangeMark& Mark) const;

 private:
  struct TStep {
    std::uint64_t From = 0;
    std::size_t First = 0;
  };
  // A reader looks about once a merge: the rest cover a busy moment.
  static constexpr std::size_t Kept = 64;

  std::uint64_t FEnvelope = 0;
  std::uint64_t FVersion = 0;  // the latest step's To
  std::size_t FCount = 0;      // steps of FEnvelope, the latest at [(FCount - 1) % Kept]
  std::array<TStep, Kept> FSteps{};
};
