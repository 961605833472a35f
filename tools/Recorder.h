// One burst without a window: the same arm and stop sequences, driven by a loop
// over the posted messages on the main thread, with the memo on stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/RecordOptions.h"
#include "control/Burst.h"
#include "tools/PostedQueue.h"
#include "tools/ProgressLine.h"

// A stop signal from the system: presses "Cancel" like WM_STOPREQUEST, and the
// exit status then says that the burst was interrupted.
inline constexpr std::uint32_t WM_INTERRUPT = 0x49A;

// One line on stderr, in the tool's name.
void PrintError(const std::string& Text);

enum TRecordStatus : int {
  rsRecorded = 0,
  rsFailed = 1,
  rsUsage = 2,
  rsNoTrigger = 3,
  rsInterrupted = 130,
};

class TRecorder final : private TBurstListener {
 public:
  TRecorder(TPostedQueue& Queue, const TRecordOptions& Options, TProgressLine& Progress);
  TRecorder(const TRecorder&) = delete;
  TRecorder& operator=(const TRecorder&) = delete;

  // Arms, handles posts until the burst has stopped, then those still queued.
  // Raises what arming raises when the log file cannot be created.
  void Run(std::int32_t DeviceIndex);

  TRecordStatus Status() const;
  // Where this run's log was created, if it got that far.
  const std::optional<std::filesystem::path>& LogPath() const { return FLogPath; }

 private:
  using TClock = TPostedQueue::TClock;

  void Handle(const TPosted& Posted);
  void PressCancel(TRecordStatus Cause);
  void GiveUpWithoutTrigger();
  void WatchDevice();
  void ShowProgress(bool Now);
  TProgress ReadProgress() const;
  void HandleRemaining();

  void AppendLine(const std::string& Line) override;
  void ShowLogFileName(const std::string& FileName) override;
  void ShowArmed() override;
  void RefreshStatus() override;
  void SetRunning(bool Running) override;

  TPostedQueue& FQueue;
  const TRecordOptions& FOptions;
  TProgressLine& FProgress;
  std::int32_t FDeviceIndex = -1;
  TRecordStatus FStoppedBy = rsRecorded;
  bool FWorkerFailed = false;
  TClock::time_point FArmedAt;
  TClock::time_point FShownAt;
  TClock::time_point FWatchedAt;
  std::optional<std::filesystem::path> FLogPath;
  TBurst FBurst;
};
