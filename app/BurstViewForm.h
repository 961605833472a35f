// The burst view: a window of its own that follows a burst live from its
// arming, or shows a log read from disk, as lanes on one time axis.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/JobThread.h"
#include "logread/LogSummary.h"

class QLabel;
class TCursorReadout;
class QMimeData;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class TBurst;
class TEnvelope;
class TLanePlot;
struct TOpening;

inline constexpr char BurstViewTitle[] = "Vantrel \u2014 Burst view";

class TBurstViewForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TBurstViewForm(QWidget* Parent = nullptr);
  ~TBurstViewForm() override;

  // Follows a burst that was just armed until it stops. Burst must outlive the
  // window or the next call.
  void FollowBurst(const TBurst& Burst);
  // Reads a log once on a worker thread, with progress and Cancel, then shows
  // it.
  void OpenLog(const QString& Path);
  // Writes the lines of the visible range, after the header, as a log of its
  // own.
  void ExportVisibleRange(const QString& OutPath);
  // A log is being read or exported.
  bool Busy() const { return FOpening != nullptr || FExporting; }

  // Public so that tests can read and drive them.
  TLanePlot* Plot;
  QLabel* StatusLabel;
  QProgressBar* ProgressBar;
  QPushButton* FitButton;
  QPushButton* ExportButton;
  QLabel* HoverLabel;
  TCursorReadout* Readout;  // in a panel on the right

 protected:
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dropEvent(QDropEvent* E) override;

 private:
  struct TFollowed;

  void CreateMenu();
  void CreateControls();
  void PollBurst();
  void ShowStatus(const std::vector<std::string>& Lines);
  void ShowSummary(const TLogSummary& Summary, bool Burst);
  void FinishOpening(const std::string& Error, bool Cancelled);
  void OpenClicked();
  void ExportClicked();
  void SetBusy(QProgressDialog* Dialog);

  std::unique_ptr<TFollowed> FFollowed;
  QTimer FFollowTimer;
  std::string FLogPath;  // what is shown; empty before the first log
  std::shared_ptr<TOpening> FOpening;
  bool FExporting = false;
  QProgressDialog* FBusyDialog = nullptr;
  QTimer FProgressTimer;
  TJobThread FJobs;  // last: its job may still post to this window until joined
};

// The path of a single local file carried by a drag, if that is what it
// carries.
std::optional<QString> DroppedFile(const QMimeData* Data);
