#include "app/BurstViewForm.h"

#include <QDateTime>
#include <QDockWidget>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>

#include "acquisition/AcqState.h"
#include "app/CursorReadout.h"
#include "app/LanePlot.h"
#include "app/MessageBoxes.h"
#include "app/SummaryText.h"
#include "control/Burst.h"
#include "logread/Envelope.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/SliceExport.h"

namespace {
constexpr int FollowIntervalMs = 200;
constexpr int ProgressIntervalMs = 50;
constexpr int ProgressSteps = 1000;

QString Utf8(const std::string& Text) { return QString::fromStdString(Text); }
std::string FileNameOf(const std::string& Path) {
  return QFileInfo(Utf8(Path)).fileName().toStdString();
}
std::uint64_t FileBytes(const std::string& Path) {
  return static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(Utf8(Path)).size(), 0));
}

std::shared_ptr<const TEnvelopeSnapshot> SnapshotOf(const TEnvelope& Envelope) {
  return std::make_shared<const TEnvelopeSnapshot>(Envelope.Snapshot());
}
}  // namespace

// A burst being followed: what the window needs of it, taken at its arming.
struct TBurstViewForm::TFollowed {
  const TBurst& Burst;
  std::shared_ptr<const TEnvelope> Envelope;
  std::string LogPath;
  QString ArmedAt;
  std::uint32_t DurationUs;
  std::uint64_t SeenVersion = 0;
  std::shared_ptr<const TEnvelopeSnapshot> Last;
};

// A log being read on the job thread; the window polls its progress.
struct TOpening {
  std::string Path;
  std::shared_ptr<TEnvelope> Envelope = std::make_shared<TEnvelope>();
  std::atomic<std::uint64_t> BytesRead{0};
  std::atomic<std::uint64_t> BytesTotal{0};
  std::atomic<bool> Cancel{false};
};

TBurstViewForm::TBurstViewForm(QWidget* Parent) : QMainWindow(Parent, Qt::Window) {
  setWindowTitle(BurstViewTitle);
  setAcceptDrops(true);
  CreateMenu();
  CreateControls();
  resize(960, 640);
  ShowStatus({"Open a log (File \u2192 Open, or drop it here), or arm a burst."});
  connect(&FFollowTimer, &QTimer::timeout, this, &TBurstViewForm::PollBurst);
  FFollowTimer.setInterval(FollowIntervalMs);
  FProgressTimer.setInterval(ProgressIntervalMs);
}

TBurstViewForm::~TBurstViewForm() {
  // The reading ends soon, and its result finds no window to post to.
  if (FOpening) FOpening->Cancel = true;
}

void TBurstViewForm::CreateMenu() {
  QMenu* File = menuBar()->addMenu("&File");
  File->addAction("&Open\u2026", QKeySequence::Open, this, &TBurstViewForm::OpenClicked);
  File->addAction("&Export the visible range\u2026", this, &TBurstViewForm::ExportClicked);
  File->addSeparator();
  File->addAction("&Close", QKeySequence::Close, this, &QWidget::close);
}

void TBurstViewForm::CreateControls() {
  auto* Central = new QWidget(this);
  auto* Layout = new QVBoxLayout(Central);
  auto* Top = new QHBoxLayout;
  StatusLabel = new QLabel(Central);
  StatusLabel->setTextFormat(Qt::PlainText);
  StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ProgressBar = new QProgressBar(Central);
  ProgressBar->setRange(0, ProgressSteps);
  ProgressBar->setMinimumWidth(240);
  ProgressBar->hide();
  Top->addWidget(StatusLabel, 1, Qt::AlignTop);
  Top->addWidget(ProgressBar, 0, Qt::AlignTop);
  Plot = new TLanePlot(Central);
  auto* Bottom = new QHBoxLayout;
  FitButton = new QPushButton("Fit", Central);
  ExportButton = new QPushButton("Export the visible range\u2026", Central);
  HoverLabel = new QLabel(Central);
  HoverLabel->setTextFormat(Qt::PlainText);
  HoverLabel->setWordWrap(true);
  HoverLabel->setMinimumHeight(2 * fontMetrics().height());
  Bottom->addWidget(FitButton, 0, Qt::AlignTop);
  Bottom->addWidget(ExportButton, 0, Qt::AlignTop);
  Bottom->addWidget(HoverLabel, 1);
  Layout->addLayout(Top);
  Layout->addWidget(Plot, 1);
  Layout->addLayout(Bottom);
  setCentralWidget(Central);
  connect(FitButton, &QPushButton::clicked, Plot, &TLanePlot::Fit);
  connect(ExportButton, &QPushButton::clicked, this, &TBurstViewForm::ExportClicked);
  connect(Plot, &TLanePlot::HoverChanged, HoverLabel, &QLabel::setText);
  auto* Panel = new QDockWidget("Cursors and measurements", this);
  Panel->setObjectName("ReadoutPanel");
  Panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  Readout = new TCursorReadout(Panel);
  Panel->setWidget(Readout);
  addDockWidget(Qt::RightDockWidgetArea, Panel);
  connect(Plot, &TLanePlot::SelectionChanged, Readout,
          [this] { Readout->Show(FLogPath, Plot->Records(), Plot->Cursors(), Plot->Range()); });
}

void TBurstViewForm::ShowStatus(const std::vector<std::string>& Lines) {
  QStringList Texts;
  for (const std::string& Line : Lines) Texts << Utf8(Line);
  StatusLabel->setText(Texts.join('\n'));
}

void TBurstViewForm::FollowBurst(const TBurst& Burst) {
  if (!Burst.Running()) return;
  if (FOpening) FOpening->Cancel = true;  // the burst armed since wins
  FFollowed.reset(new TFollowed{
      Burst, Burst.Envelope(),
      QDir::current().absoluteFilePath(Utf8(Burst.LogFileName())).toStdString(),
      QDateTime::currentDateTime().toString("HH:mm:ss"), DurationMicros.load(), 0, nullptr});
  FLogPath = FFollowed->LogPath;
  Plot->SetLog(FLogPath);
  ProgressBar->hide();
  ShowStatus({WaitingText, ArmedText(FFollowed->ArmedAt.toStdString())});
  PollBurst();
  FFollowTimer.start();
}

void TBurstViewForm::PollBurst() {
  TFollowed& F = *FFollowed;
  const bool Running = F.Burst.Running();
  const std::uint64_t Version = F.Envelope->Version();
  // The last look after the stop shows the whole burst rather than its
  // duration.
  if (Version != F.SeenVersion || !Running || !F.Last) {
    F.SeenVersion = Version;
    F.Last = SnapshotOf(*F.Envelope);
    Plot->SetSnapshot(F.Last, Running, Running ? F.DurationUs : 0);
  }
  const TLogSummary& Summary = F.Last->Summary;
  if (!Running) {
    FFollowTimer.stop();
    ProgressBar->hide();
    ShowSummary(Summary, true);
    return;
  }
  if (Summary.Records == 0) return;  // still waiting
  const std::uint32_t Elapsed = std::min(Summary.LastUs, F.DurationUs);
  ProgressBar->setValue(
      static_cast<int>(std::llround(double(Elapsed) * ProgressSteps / F.DurationUs)));
  ProgressBar->setFormat(Utf8(ElapsedText(Elapsed, F.DurationUs)));
  ProgressBar->show();
  ShowStatus(LoggingLines(Summary.Records, FileBytes(F.LogPath)));
}

void TBurstViewForm::ShowSummary(const TLogSummary& Summary, bool Burst) {
  std::vector<std::string> Lines = SummaryLines(Summary, FileNameOf(FLogPath), FileBytes(FLogPath));
  if (Burst && Summary.Records == 0) Lines.insert(Lines.begin(), NoTriggerText);
  ShowStatus(Lines);
}

void TBurstViewForm::SetBusy(QProgressDialog* Dialog) {
  if (FBusyDialog) FBusyDialog->deleteLater();
  FBusyDialog = Dialog;
  if (!Dialog) return;
  Dialog->setWindowModality(Qt::WindowModal);
  Dialog->setMinimumDuration(300);
  Dialog->setValue(0);
}

void TBurstViewForm::OpenLog(const QString& Path) {
  if (Busy()) return;
  FOpening = std::make_shared<TOpening>();
  FOpening->Path = Path.toStdString();
  auto* Dialog = new QProgressDialog("Reading " + QFileInfo(Path).fileName() + "\u2026", "Cancel",
                                     0, ProgressSteps, this);
  connect(Dialog, &QProgressDialog::canceled, this,
          [Opening = FOpening] { Opening->Cancel = true; });
  SetBusy(Dialog);
  connect(&FProgressTimer, &QTimer::timeout, Dialog, [Dialog, Opening = FOpening] {
    const std::uint64_t Total = Opening->BytesTotal;
    if (Total > 0) Dialog->setValue(static_cast<int>(Opening->BytesRead * ProgressSteps / Total));
  });
  FProgressTimer.start();
  FJobs.Post([this, Opening = FOpening] {
    TReadLogOptions Options;
    Options.Envelope = Opening->Envelope.get();
    Options.Progress = [Opening](std::uint64_t Read, std::uint64_t Total) {
      Opening->BytesTotal = Total;
      Opening->BytesRead = Read;
    };
    Options.Cancel = &Opening->Cancel;
    std::string Error;
    bool Cancelled = false;
    try {
      Cancelled = ReadLog(Opening->Path, Options).Cancelled;
    } catch (const std::exception& E) {
      Error = E.what();
    }
    QMetaObject::invokeMethod(
        this, [this, Error, Cancelled] { FinishOpening(Error, Cancelled); }, Qt::QueuedConnection);
  });
}

void TBurstViewForm::FinishOpening(const std::string& Error, bool Cancelled) {
  const std::shared_ptr<TOpening> Opening = std::exchange(FOpening, nullptr);
  FProgressTimer.stop();
  SetBusy(nullptr);
  if (!Error.empty()) {
    ShowMessageBox(this, {QMessageBox::Warning, "Vantrel", Utf8(Error), true});
    return;
  }
  if (Cancelled) return;
  FFollowTimer.stop();
  FFollowed.reset();
  FLogPath = Opening->Path;
  Plot->SetLog(FLogPath);
  const auto Snapshot = SnapshotOf(*Opening->Envelope);
  Plot->SetSnapshot(Snapshot, false);
  ProgressBar->hide();
  ShowSummary(Snapshot->Summary, false);
}

void TBurstViewForm::OpenClicked() {
  const QString Path =
      QFileDialog::getOpenFileName(this, "Open a log", QString(), "Logs (*.csv);;All files (*)");
  if (!Path.isEmpty()) OpenLog(Path);
}

void TBurstViewForm::ExportClicked() {
  if (FLogPath.empty() || Busy()) return;
  const QFileInfo Log(Utf8(FLogPath));
  const QString Suggested = Log.dir().filePath(Log.completeBaseName() + " slice.csv");
  const QString Path = QFileDialog::getSaveFileName(this, "Export the visible range", Suggested,
                                                    "Logs (*.csv);;All files (*)");
  if (!Path.isEmpty()) ExportVisibleRange(Path);
}

void TBurstViewForm::ExportVisibleRange(const QString& OutPath) {
  if (FLogPath.empty() || Busy()) return;
  // The records drawn: those whose microsecond [T, T + 1) meets the visible
  // range.
  const TViewRange& Range = Plot->Range();
  const auto FirstUs = static_cast<std::uint32_t>(std::max(0.0, std::floor(Range.Begin())));
  const auto LastUs = static_cast<std::uint32_t>(std::max(0.0, std::ceil(Range.End()) - 1));
  FExporting = true;
  SetBusy(new QProgressDialog("Exporting to " + QFileInfo(OutPath).fileName() + "\u2026", QString(),
                              0, 0, this));
  FJobs.Post([this, Log = FLogPath, Out = OutPath.toStdString(), FirstUs, LastUs] {
    std::string Error;
    std::uint64_t Lines = 0;
    try {
      Lines = ExportSlice(TLogFile(Log), FirstUs, LastUs, Out);
    } catch (const std::exception& E) {
      Error = E.what();
    }
    QMetaObject::invokeMethod(
        this,
        [this, Error, Lines, Out] {
          FExporting = false;
          SetBusy(nullptr);
          if (!Error.empty())
            ShowMessageBox(this, {QMessageBox::Warning, "Vantrel", Utf8(Error), true});
          else
            statusBar()->showMessage(QString("Exported %1 lines to %2.")
                                         .arg(Lines)
                                         .arg(QFileInfo(Utf8(Out)).fileName()));
        },
        Qt::QueuedConnection);
  });
}

void TBurstViewForm::dragEnterEvent(QDragEnterEvent* E) {
  if (DroppedFile(E->mimeData())) E->acceptProposedAction();
}

void TBurstViewForm::dropEvent(QDropEvent* E) {
  if (const std::optional<QString> Path = DroppedFile(E->mimeData())) {
    E->acceptProposedAction();
    OpenLog(*Path);
  }
}

std::optional<QString> DroppedFile(const QMimeData* Data) {
  if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls()[0].isLocalFile())
    return std::nullopt;
  return Data->urls()[0].toLocalFile();
}
