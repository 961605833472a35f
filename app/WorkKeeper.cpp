#include "app/WorkKeeper.h"

#include "app/LanePlot.h"

TWorkKeeper::TWorkKeeper(TLanePlot* Plot, TKeptWorkStore Store, QObject* Parent)
    : QObject(Parent),
      FPlot(Plot),
      FTracker(std::move(Store), [this](const std::string& Text) { emit Message(QString::fromStdString(Text)); }) {
  FSettle.setSingleShot(true);
  FSettle.setInterval(SettleMs);
  connect(&FSettle, &QTimer::timeout, this, &TWorkKeeper::Flush);
  connect(FPlot, &TLanePlot::MarkersChanged, this, &TWorkKeeper::Flush);
  connect(FPlot, &TLanePlot::SelectionChanged, &FSettle, qOverload<>(&QTimer::start));
}

void TWorkKeeper::Ended() {
  FTracker.Ended();
  Flush();
}

void TWorkKeeper::Open(const std::string& LogPath) {
  const std::optional<TKeptWork> Work = FTracker.Open(LogPath);
  if (!Work) return;
  FPlot->Restore(*Work);
  FSettle.stop();
  // What the plot made of it, a range held inside the log, is what the file holds.
  Flush();
}

void TWorkKeeper::Leave() {
  Flush();
  FTracker.Leave();
}

void TWorkKeeper::Flush() {
  FSettle.stop();
  FTracker.Flush(FPlot->Work());
}

void TWorkKeeper::CarryTo(const std::string& OutPath, std::uint32_t FirstUs, std::uint32_t LastUs) {
  FTracker.CarryTo(OutPath, FPlot->Markers().All(), FirstUs, LastUs);
}
