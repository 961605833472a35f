#include "app/JobRunner.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>
#include <utility>

#include "app/ProgressSteps.h"

namespace {
constexpr int ProgressIntervalMs = 50;
}

TJobRunner::TJobRunner(QWidget* Window) : FWindow(Window) { FTimer.setInterval(ProgressIntervalMs); }

void TJobRunner::Start(std::shared_ptr<TJob> Job, const QString& Text) {
  FJob = std::move(Job);
  auto* Dialog = new QProgressDialog(Text, "Cancel", 0, ProgressSteps, FWindow);
  // The progress goes to the bar itself: the dialog's setValue runs the event loop
  // when modal, where the job's end could delete the dialog under it.
  auto* Bar = new QProgressBar(Dialog);
  Dialog->setBar(Bar);
  Dialog->setRange(0, ProgressSteps);
  Dialog->setWindowModality(Qt::WindowModal);
  Dialog->setMinimumDuration(300);
  Dialog->setValue(0);  // starts the delay before it shows itself
  // Cancel only asks: the dialog goes when the job has ended.
  Dialog->setAutoReset(false);
  Dialog->setAutoClose(false);
  QObject::connect(Dialog, &QProgressDialog::canceled, Dialog, [this] { Cancel(); });
  QObject::connect(&FTimer, &QTimer::timeout, Dialog, [Bar, Job = FJob] {
    const std::uint64_t Total = Job->Total;
    // Busy, with no end in sight, until the job knows its total.
    Bar->setMaximum(Total == 0 ? 0 : ProgressSteps);
    if (Total > 0) Bar->setValue(static_cast<int>(std::min(Job->Done.load(), Total) * ProgressSteps / Total));
  });
  FDialog = Dialog;
  FTimer.start();
}

// Deleted at once, before any message box: a dialog left to a later deletion
// would show itself from its own timer, inside the box's event loop, and block it.
void TJobRunner::End() {
  FJob.reset();
  FTimer.stop();
  delete std::exchange(FDialog, nullptr);
}

void TJobRunner::Cancel() {
  if (FJob) FJob->Cancel = true;
}
