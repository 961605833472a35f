/*
 * Decides when the shown log's work is read and written, by comparing the view's work with FSaved.
 * Follow starts a growing burst, for which Flush does nothing until Ended; Open takes a complete
 * log and loads its work at once. Both reset FSaved to empty work, so a log on which nothing was
 * done gets no file.
 */
#include "view/KeptWorkTracker.h"

#include "platform/Utf8Path.h"

namespace {
std::string NameOf(const std::string& Path) { return Utf8FromPath(PathFromUtf8(Path).filename()); }
}  // namespace

TKeptWorkTracker::TKeptWorkTracker(TKeptWorkStore Store, std::function<void(const std::string&)> Say)
    : FStore(std::move(Store)), FSay(std::move(Say)) {}

void TKeptWorkTracker::Follow(const std::string& LogPath) {
  FLogPath = LogPath;
  FGrowing = true;
  FKey.reset();
  FSaved = {};
}

std::optional<TKeptWork> TKeptWorkTracker::Open(const std::string& LogPath) {
  FLogPath = LogPath;
  FGrowing = false;
  FKey = LogKeyOf(LogPath);
  FSaved = {};
  if (!FKey) return std::nullopt;
  const TKeptWorkStore::TLoaded Loaded = FStore.Load(*FKey);
  if (!Loaded.Ignored.empty()) FSay(Loaded.Ignored + " was left aside: " + Loaded.Why + ".");
  if (Loaded.Work) FSaved = *Loaded.Work;
  return Loaded.Work;
}

void TKeptWorkTracker::Flush(const TKeptWork& Now) {
  if (FLogPath.empty() || FGrowing || Now == FSaved) return;
  // A burst's key is taken only here, after its end, since size and hash change while the log
  // grows.
  if (!FKey) FKey = LogKeyOf(FLogPath);
  if (!FKey) return;  // gone
  Save(*FKey, Now);
  FSaved = Now;  // a file that cannot be written is said once, not at every change
}

void TKeptWorkTracker::CarryTo(const std::string& OutPath, const std::vector<TMarker>& Markers, std::uint32_t FirstUs,
                               std::uint32_t LastUs) {
  TKeptWork Carried;
  // A record at T covers [T, T + 1).
  for (const TMarker& M : Markers)
    if (M.TimeUs >= FirstUs && M.TimeUs < LastUs + 1.0) Carried.Markers.push_back(M);
  if (Carried.Markers.empty()) return;
  if (const std::optional<TLogKey> Key = LogKeyOf(OutPath)) Save(*Key, Carried);
}

void TKeptWorkTracker::Save(const TLogKey& Key, const TKeptWork& Work) {
  try {
    FStore.Save(Key, Work);
  } catch (const std::exception& E) {
    FSay("The markers of " + NameOf(Key.Path) + " cannot be kept: " + E.what());
  }
}
