#include "app/WorkKeeper.h"

#include <QFileInfo>

#include "app/LanePlot.h"

namespace {
QString NameOf(const std::string& Path) { return QFileInfo(QString::fromStdString(Path)).fileName(); }
}  // namespace

TWorkKeeper::TWorkKeeper(TLanePlot* Plot, TKeptWorkStore Store, QObject* Parent)
    : QObject(Parent), FPlot(Plot), FStore(std::move(Store)) {
  FSettle.setSingleShot(true);
  FSettle.setInterval(SettleMs);
  connect(&FSettle, &QTimer::timeout, this, &TWorkKeeper::Flush);
  connect(FPlot, &TLanePlot::MarkersChanged, this, &TWorkKeeper::Flush);
  connect(FPlot, &TLanePlot::SelectionChanged, &FSettle, qOverload<>(&QTimer::start));
}

void TWorkKeeper::Follow(const std::string& LogPath) {
  FLogPath = LogPath;
  FGrowing = true;
  FKey.reset();
  FSaved = {};
}

void TWorkKeeper::Ended() {
  FGrowing = false;
  Flush();
}

void TWorkKeeper::Open(const std::string& LogPath) {
  FLogPath = LogPath;
  FGrowing = false;
  FKey = LogKeyOf(LogPath);
  FSaved = {};
  if (!FKey) return;
  const TKeptWorkStore::TLoaded Loaded = FStore.Load(*FKey);
  if (!Loaded.Ignored.empty())
    emit Message(QString("%1 was left aside: %2.")
                     .arg(QString::fromStdString(Loaded.Ignored), QString::fromStdString(Loaded.Why)));
  if (!Loaded.Work) return;
  FSaved = *Loaded.Work;
  FPlot->Restore(*Loaded.Work);
  FSettle.stop();
  // What the plot made of it, a range held inside the log, is what the file holds.
  Flush();
}

void TWorkKeeper::Leave() {
  Flush();
  FLogPath.clear();
}

void TWorkKeeper::Flush() {
  FSettle.stop();
  if (FLogPath.empty() || FGrowing) return;
  const TKeptWork Work = FPlot->Work();
  if (Work == FSaved) return;
  if (!FKey) FKey = LogKeyOf(FLogPath);
  if (!FKey) return;  // gone
  Save(*FKey, Work);
  FSaved = Work;  // a file that cannot be written is said once, not at every change
}

void TWorkKeeper::CarryTo(const std::string& OutPath, std::uint32_t FirstUs, std::uint32_t LastUs) {
  TKeptWork Carried;
  // A record at T covers [T, T + 1).
  for (const TMarker& M : FPlot->Markers().All())
    if (M.TimeUs >= FirstUs && M.TimeUs < LastUs + 1.0) Carried.Markers.push_back(M);
  if (Carried.Markers.empty()) return;
  if (const std::optional<TLogKey> Key = LogKeyOf(OutPath)) Save(*Key, Carried);
}

void TWorkKeeper::Save(const TLogKey& Key, const TKeptWork& Work) {
  try {
    FStore.Save(Key, Work);
  } catch (const std::exception& E) {
    emit Message(
        QString("The markers of %1 cannot be kept: %2").arg(NameOf(Key.Path), QString::fromStdString(E.what())));
  }
}
