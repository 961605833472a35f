// What the latest refreshes of a snapshot changed: work done on an earlier version of
// it need be redone only from the first bucket changed since.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class TSnapshotChanges {
 public:
  // Stands for every bucket when none changed.
  static constexpr std::size_t NoBucket = SIZE_MAX;

  // The envelope the snapshot was last refreshed from; 0 for none.
  std::uint64_t Envelope() const { return FEnvelope; }
  // A refresh from Envelope that found the snapshot at version From, left it at To and
  // changed its buckets from First on.
  void Add(std::uint64_t Envelope, std::uint64_t From, std::uint64_t To, std::size_t First);
  // The first bucket changed since the snapshot showed Envelope's version Version
  // (NoBucket when none); nullopt when not known: another envelope, or a version
  // further back than the refreshes kept.
  std::optional<std::size_t> Since(std::uint64_t Envelope, std::uint64_t Version) const;

 private:
  struct TRefresh {
    std::uint64_t From = 0;
    std::size_t First = 0;
  };
  // A reader looks about once a refresh: a few more cover a busy moment.
  static constexpr std::size_t Kept = 8;

  std::uint64_t FEnvelope = 0;
  std::uint64_t FVersion = 0;  // the latest refresh's To
  std::size_t FCount = 0;      // refreshes from FEnvelope, the latest at [(FCount - 1) % Kept]
  std::array<TRefresh, Kept> FRefreshes{};
};
