// The burst view: a window of its own that follows a burst live from its
// arming, or shows a log read from disk, as lanes on one time axis. The lanes
// take the left and most of the window; a side panel on the right, which can be
// collapsed, holds the burst's summary; one fixed row at the bottom holds the
// status line.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/JobRunner.h"
#include "view/JobThread.h"
#include "view/PlotData.h"
#include "logread/EdgeSearch.h"
#include "envelope/LogSummary.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class TBurst;
class TCursorReadout;
class TMarkerPanel;
class TWorkKeeper;
class TEnvelope;
struct TEnvelopeSnapshot;
class TLanePlot;
struct TLaneScaling;
struct TExportFormat;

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
  // Reads a second log the same way and shows it as a reference: drawn muted
  // under the burst, aligned at its trigger, read and measured beside it in the
  // readout. It stays while other logs are shown, until cleared.
  void OpenReference(const QString& Path);
  void ClearReference();
  // Writes the lines of the visible range, after the header, as a log of its
  // own (or in another of the export formats), with progress and Cancel.
  void ExportVisibleRange(const QString& OutPath);
  void ExportVisibleRange(const QString& OutPath, const TExportFormat& Format);
  // The lanes as a picture with a title line: PNG, or a vector PDF when Path ends
  // in ".pdf".
  bool SaveImage(const QString& Path);
  void CopyImage();
  // A log is being read or exported.
  bool Busy() const { return FJobRunner.Busy(); }
  // Asks the running job to stop; its end is then quiet.
  void CancelJob();
  // Whether a geometry of an earlier run was restored.
  bool RestoredGeometry() const { return FRestoredGeometry; }

  // Public so that tests can read and drive them.
  TLanePlot* Plot;
  QSplitter* Splitter;
  QWidget* SidePanel;  // on the right, scrolled; more readouts go below the summary
  QVBoxLayout* SidePanelLayout;
  QLabel* StatusLabel;      // the burst's progress, then its summary
  TCursorReadout* Readout;  // below the summary: the cursors and measurements
  TMarkerPanel* Markers;    // below the readout
  QProgressBar* ProgressBar;
  QPushButton* FitButton;
  QPushButton* ExportButton;
  QLabel* HoverLabel;
  QLabel* StatusLine;  // the fixed row at the bottom
  QAction* SidePanelAction;
  std::array<QAction*, ViewLaneCount> LaneActions;  // View → Lanes: shown when checked

 protected:
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dropEvent(QDropEvent* E) override;
  void closeEvent(QCloseEvent* E) override;
  void showEvent(QShowEvent* E) override;

 private:
  struct TFollowed;

  void CreateMenu();
  void CreateViewMenu();
  void CreateLanesMenu(QMenu* View);
  void ShowLaneActions();
  void CreateGoMenu();
  void CreateWindowMenu();
  void ApplyScaling(const TLaneScaling& Scaling);
  void JumpToEdge(TEdgeLane Lane, int Direction);
  void CreateControls();
  QWidget* CreateLanesArea();
  void CreateSidePanel();
  void SplitAt(int Width);
  int SidePanelWanted() const;
  void WidenSidePanel();
  void CreateStatusLine();
  void RestoreSettings();
  void SaveSettings();
  void PollBurst();
  // Live: the lines of a burst being logged, which change at every poll.
  void ShowStatus(const std::vector<std::string>& Lines, bool Live = false);
  void ShowSummary(const TLogSummary& Summary, bool Burst);
  void ShowMessage(const QString& Text);
  using TFinishReading = void (TBurstViewForm::*)(const std::string& Path,
                                                  const std::shared_ptr<const TEnvelopeSnapshot>& Snapshot,
                                                  const std::string& Error, bool Cancelled);
  void ReadOverview(const QString& Path, TFinishReading Finish);
  void FinishOpeningReference(const std::string& Path, const std::shared_ptr<const TEnvelopeSnapshot>& Snapshot,
                              const std::string& Error, bool Cancelled);
  QString AskForLog(const QString& Title);
  void OpenReferenceClicked();
  void FinishOpening(const std::string& Path, const std::shared_ptr<const TEnvelopeSnapshot>& Snapshot,
                     const std::string& Error, bool Cancelled);
  void FinishExport(const std::string& Error, std::uint64_t Lines, const std::string& Out, bool Cancelled);
  void OpenClicked();
  void ExportClicked();
  void SaveImageClicked();
  QString PlotTitle() const;
  void ReportError(const std::string& Error);
  bool Growing() const;

  std::unique_ptr<TFollowed> FFollowed;
  QTimer FFollowTimer;
  std::string FLogPath;  // what is shown; empty before the first log
  TWorkKeeper* FKeeper;  // its markers, cursors and range
  TJobRunner FJobRunner;
  bool FRestoredGeometry = false;
  bool FPlaced = false;
  TJobThread FJobs;  // last: its job may still post to this window until joined
};
