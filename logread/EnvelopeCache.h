// Envelopes of logs kept between runs, so that a log opened again shows at once. An
// entry belongs to one state of one log: its path, size, modification and change
// times and a hash of its first and last 64 KiB. A log that changed finds no entry,
// and neither does one whose entry is damaged or not one this code wrote: the cache
// is outside the program, so an entry is believed only once it has been checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "envelope/Envelope.h"

// What identifies a log as it is now.
struct TLogKey {
  std::string Path;  // absolute, UTF-8
  std::uint64_t Size = 0;
  std::int64_t ModifiedTicks = 0;
  std::int64_t ChangeTicks = 0;  // 0 where the system keeps no change time
  std::uint64_t Hash = 0;        // of the first and the last 64 KiB

  bool operator==(const TLogKey&) const = default;
};

// The key of the log at Path; none when it cannot be read or is no regular file.
std::optional<TLogKey> LogKeyOf(const std::string& Path);

class TEnvelopeCache {
 public:
  static constexpr std::uintmax_t DefaultCapBytes = std::uintmax_t{256} << 20;

  // Entries live in Folder (made when first saved to); together they stay within
  // CapBytes, the least recently used dropped first.
  explicit TEnvelopeCache(std::filesystem::path Folder, std::uintmax_t CapBytes = DefaultCapBytes);

  // ${XDG_CACHE_HOME:-$HOME/.cache}/vantrel, or %LOCALAPPDATA%\vantrel where neither
  // is set (Windows); empty when there is none of them.
  static std::filesystem::path DefaultFolder();

  // The envelope saved for the log at Path as it is now, if a whole and consistent
  // entry holds it.
  std::optional<TEnvelopeSnapshot> Load(const std::string& Path) const;
  // Saves Snapshot, taken of the log when it had Key, unless the log has changed
  // since. A cache that cannot be written is no reason to fail: false then.
  bool Save(const TLogKey& Key, const TEnvelopeSnapshot& Snapshot) const;

 private:
  std::filesystem::path EntryPath(const std::string& LogPath) const;
  void Trim() const;

  std::filesystem::path FFolder;
  std::uintmax_t FCapBytes;
};
