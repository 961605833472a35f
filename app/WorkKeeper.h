// Keeps what the user makes of the log in the lanes (TKeptWorkTracker): a moment
// after the cursors or the range settle, at once when a marker comes or goes.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>

#include "view/KeptWorkTracker.h"

class TLanePlot;

class TWorkKeeper : public QObject {
  Q_OBJECT

 public:
  // The cursors and the range are written this long after they last moved.
  static constexpr int SettleMs = 1000;

  TWorkKeeper(TLanePlot* Plot, TKeptWorkStore Store, QObject* Parent = nullptr);

  void Follow(const std::string& LogPath) { FTracker.Follow(LogPath); }
  void Ended();
  // A complete log just shown: the work kept for it is restored, or the file that
  // was found is left aside and Message says why.
  void Open(const std::string& LogPath);
  // Writes what has changed and lets the log go: before the plot shows another.
  void Leave();
  void Flush();
  // After a slice [FirstUs, LastUs] of the log went to OutPath as a log of its own.
  void CarryTo(const std::string& OutPath, std::uint32_t FirstUs, std::uint32_t LastUs);

 signals:
  // Something the view should say.
  void Message(const QString& Text);

 private:
  TLanePlot* FPlot;
  TKeptWorkTracker FTracker;
  QTimer FSettle;
};
