// The window's side of a long job on the job thread: one at a time, shown in a
// modal progress dialog whose Cancel asks the job to stop.
#pragma once

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

// What the window polls of a job's progress, and how it may cancel it.
struct TJob {
  std::atomic<std::uint64_t> Done{0};
  std::atomic<std::uint64_t> Total{0};  // 0: no progress to show
  std::atomic<bool> Cancel{false};
};

class TJobRunner {
 public:
  // Window: the dialog's parent, which must outlive the runner.
  explicit TJobRunner(QWidget* Window);

  void Start(std::shared_ptr<TJob> Job, const QString& Text);
  void End();
  // Asks the running job to stop; its end is then quiet.
  void Cancel();
  // Whether Job is the one running: a job that was ended or replaced is not.
  bool Runs(const std::shared_ptr<TJob>& Job) const { return Job == FJob; }
  bool Busy() const { return FJob != nullptr; }

 private:
  QWidget* const FWindow;
  std::shared_ptr<TJob> FJob;
  QProgressDialog* FDialog = nullptr;
  QTimer FTimer;
};
