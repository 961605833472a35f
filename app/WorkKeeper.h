// Keeps what the user makes of the log in the burst view (see TKeptWorkStore): read
// back when a complete log is shown, written when a marker comes or goes and a moment
// after the cursors or the range settle, and before the view shows another log.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>

#include "view/KeptWorkStore.h"

class TLanePlot;

class TWorkKeeper : public QObject {
  Q_OBJECT

 public:
  // The cursors and the range are written this long after they last moved.
  static constexpr int SettleMs = 1000;

  TWorkKeeper(TLanePlot* Plot, TKeptWorkStore Store, QObject* Parent = nullptr);

  // A burst being logged into LogPath: what is made of it is kept once it has Ended.
  void Follow(const std::string& LogPath);
  void Ended();
  // A complete log just shown: the work kept for it is restored, or the file that
  // was found is left aside and Message says why.
  void Open(const std::string& LogPath);
  // Writes what has changed and lets the log go: before the plot shows another.
  void Leave();
  void Flush();
  // After a slice [FirstUs, LastUs] of the log went to OutPath as a log of its own:
  // the markers inside it go with it.
  void CarryTo(const std::string& OutPath, std::uint32_t FirstUs, std::uint32_t LastUs);

 signals:
  // Something the view should say.
  void Message(const QString& Text);

 private:
  void Save(const TLogKey& Key, const TKeptWork& Work);

  TLanePlot* FPlot;
  TKeptWorkStore FStore;
  std::string FLogPath;  // empty: no log, or one let go
  bool FGrowing = false;
  std::optional<TLogKey> FKey;  // taken when the log was complete
  TKeptWork FSaved;             // as the file has it
  QTimer FSettle;
};
