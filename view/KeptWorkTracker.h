// Keeps what the user makes of the log the burst view shows (see TKeptWorkStore),
// free of widgets: a burst's once it has ended, a complete log's as soon as it is
// shown, read back then; written when it differs from what the file holds, and
// before the view shows another log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view/KeptWorkStore.h"

class TKeptWorkTracker {
 public:
  // Say: what the view should say (a file left aside, or one not written).
  TKeptWorkTracker(TKeptWorkStore Store, std::function<void(const std::string&)> Say);

  // A burst being logged into LogPath: what is made of it is kept once it has Ended.
  void Follow(const std::string& LogPath);
  void Ended() { FGrowing = false; }
  // A complete log just shown: the work kept for it, which the view restores and
  // flushes as it makes it; a file that was found and left aside is said.
  std::optional<TKeptWork> Open(const std::string& LogPath);
  // Writes Now, the view's work, when it differs from what the file holds; nothing
  // while a burst grows or when no log is shown.
  void Flush(const TKeptWork& Now);
  // Lets the log go, the view having flushed it: before it shows another.
  void Leave() { FLogPath.clear(); }
  // After a slice [FirstUs, LastUs] of the log went to OutPath as a log of its own:
  // the markers inside it go with it.
  void CarryTo(const std::string& OutPath, const std::vector<TMarker>& Markers, std::uint32_t FirstUs,
               std::uint32_t LastUs);

 private:
  void Save(const TLogKey& Key, const TKeptWork& Work);

  TKeptWorkStore FStore;
  std::function<void(const std::string&)> FSay;
  std::string FLogPath;  // empty: no log, or one let go
  bool FGrowing = false;
  std::optional<TLogKey> FKey;  // taken when the log was complete
  TKeptWork FSaved;             // as the file has it
};
