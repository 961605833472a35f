/*
 * Finds, reads and writes the files of kept work, each log having two possible places: beside it,
 * and in the store's folder under its hash and size. Save tries the first and falls back to the
 * second only when writing fails, so both may hold a file for one log. Load therefore looks in
 * both, accepts a file only if its recorded size and hash equal the key's, and between two that
 * match takes the one modified later. The log's name in the file is not compared, so a renamed log
 * still matches.
 */
#include "view/KeptWorkStore.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "logging/Exceptions.h"
#include "logread/ReplacingFile.h"
#include "platform/ReadOnlyFile.h"

namespace fs = std::filesystem;

namespace {

// Far more than any file of markers a person sets; a larger one is none of ours.
constexpr std::uint64_t MaxFileBytes = 4 << 20;

// Paths are UTF-8 in std::string; going through u8string keeps std::filesystem from reading them
// in the platform's narrow encoding.
std::string FileNameOf(const std::string& Path) {
  const std::u8string Name = fs::path(std::u8string(Path.begin(), Path.end())).filename().u8string();
  return {Name.begin(), Name.end()};
}

// The file's bytes, if it is a regular file that can be read whole; opening it
// never waits, whatever stands at its name.
std::optional<std::string> ReadSmallFile(const std::string& Path) {
  const TReadOnlyFile File(Path);
  if (File.OpenError() != 0 || File.Size() > MaxFileBytes) return std::nullopt;
  std::string Bytes(static_cast<std::size_t>(File.Size()), '\0');
  int Error = 0;
  // A short read counts as a failure, so a partly read file never reaches the parser.
  if (File.ReadAt(0, Bytes.data(), Bytes.size(), Error) != static_cast<std::int64_t>(Bytes.size())) return std::nullopt;
  return Bytes;
}

void WriteWhole(const std::string& Target, const std::string& Text) {
  TReplacingFile Out(Target);
  {
    std::ofstream Stream(fs::path(std::u8string(Out.TemporaryName().begin(), Out.TemporaryName().end())),
                         std::ios::binary | std::ios::trunc);
    Stream << Text;
    // Closed before the test because buffered bytes may fail only when flushed, and before Commit
    // so that the whole text has left the stream by then.
    Stream.close();
    if (!Stream) throw EWriteError(Target, errno != 0 ? errno : EIO);
  }
  Out.Commit();
}

// On an error last_write_time gives the smallest file time, so such a file loses to one whose time
// can be read.
fs::file_time_type Modified(const std::string& Path) {
  std::error_code Ignored;
  return fs::last_write_time(fs::path(std::u8string(Path.begin(), Path.end())), Ignored);
}

}  // namespace

TKeptWorkStore::TKeptWorkStore(fs::path Folder) : FFolder(std::move(Folder)) {}

fs::path TKeptWorkStore::DefaultFolder() {
  const fs::path Cache = TEnvelopeCache::DefaultFolder();
  return Cache.empty() ? Cache : Cache / "work";
}

fs::path TKeptWorkStore::CachePath(const TLogKey& Key) const {
  // One name for one content, wherever the log is.
  return FFolder / (KeptHashText(Key.Hash) + "-" + std::to_string(Key.Size) + KeptWorkSuffix);
}

TKeptWorkStore::TLoaded TKeptWorkStore::Load(const TLogKey& Key) const {
  TLoaded Loaded;
  fs::file_time_type LoadedAt;
  std::vector<std::string> Places{BesidePath(Key.Path)};
  if (!FFolder.empty()) {
    const std::u8string Cached = CachePath(Key).u8string();
    Places.emplace_back(Cached.begin(), Cached.end());
  }
  for (const std::string& Place : Places) {
    const std::optional<std::string> Text = ReadSmallFile(Place);
    if (!Text) continue;
    const std::optional<TKeptFile> File = ParseKeptWork(*Text);
    const std::string Why = !File ? "it is not a file of kept work this program reads"
                            : File->Log.Size != Key.Size || File->Log.Hash != Key.Hash
                                ? "it was saved for a log of other content"
                                : "";
    if (!Why.empty()) {
      if (Loaded.Ignored.empty()) Loaded = {std::nullopt, FileNameOf(Place), Why};
      continue;
    }
    const fs::file_time_type At = Modified(Place);
    // On equal times the place looked at first stays, which is the one beside the log.
    if (Loaded.Work && At <= LoadedAt) continue;
    Loaded.Work = File->Work;
    LoadedAt = At;
  }
  if (Loaded.Work) Loaded.Ignored = Loaded.Why = "";
  return Loaded;
}

std::string TKeptWorkStore::Save(const TLogKey& Key, const TKeptWork& Work) const {
  const std::string Text = KeptWorkJson({{FileNameOf(Key.Path), Key.Size, Key.Hash}, Work});
  const std::string Beside = BesidePath(Key.Path);
  try {
    WriteWhole(Beside, Text);
    return Beside;
  } catch (const std::exception&) {
    if (FFolder.empty()) throw;
  }
  std::error_code Ignored;
  // A failure here needs no handling of its own: WriteWhole then cannot create its file and
  // raises.
  fs::create_directories(FFolder, Ignored);
  const std::u8string Cached = CachePath(Key).u8string();
  WriteWhole({Cached.begin(), Cached.end()}, Text);
  return {Cached.begin(), Cached.end()};
}
