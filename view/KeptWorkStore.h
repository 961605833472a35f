// Where the work done on a log in the burst view is kept: beside the log as
// "NAME.vantrel.json" or, where the log's folder cannot be written, in a folder of
// the cache under the log's size and hash, where the same content finds it again
// wherever the log has gone. Files are written whole and renamed into place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "view/KeptWork.h"
#include "logread/EnvelopeCache.h"

inline constexpr char KeptWorkSuffix[] = ".vantrel.json";

class TKeptWorkStore {
 public:
  // Folder: where work goes that cannot go beside its log (made when first needed).
  explicit TKeptWorkStore(std::filesystem::path Folder);
  // The "work" folder in TEnvelopeCache::DefaultFolder(); empty when there is none.
  static std::filesystem::path DefaultFolder();

  struct TLoaded {
    std::optional<TKeptWork> Work;  // none when no file of this log's content was found
    // A file found and left aside: its name and why ("it was saved for a log of
    // other content"); empty when none was, or another was taken.
    std::string Ignored, Why;
  };
  // The work kept for the log that Key identifies, from whichever place holds it
  // (both: the later one). A file that is not such a file, or that was written for
  // a log of another size or content, is left aside.
  TLoaded Load(const TLogKey& Key) const;
  // Writes Work for the log of Key, beside it where its folder takes the file, in
  // Folder otherwise; returns the file written. Raises EFCreateError or EWriteError
  // naming that file when neither place takes it.
  std::string Save(const TLogKey& Key, const TKeptWork& Work) const;

  std::string BesidePath(const std::string& LogPath) const { return LogPath + KeptWorkSuffix; }
  std::filesystem::path CachePath(const TLogKey& Key) const;

 private:
  std::filesystem::path FFolder;
};
