// The arm and stop sequences of one burst, free of widgets: the window supplies
// the view, tests a recorder.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "acquisition/DeviceSilence.h"

class TEnvelope;
class TLogThread;
class TParseThread;
class TWorkerDrain;

// What the sequences show, in the order they show it.
class TBurstListener {
 public:
  virtual void AppendLine(const std::string& Line) = 0;  // UTF-8
  virtual void ShowLogFileName(const std::string& FileName) = 0;
  virtual void ShowArmed() = 0;
  virtual void RefreshStatus() = 0;
  virtual void SetRunning(bool Running) = 0;

 protected:
  ~TBurstListener() = default;
};

inline constexpr std::uint32_t BulkBufferSize = 1048576;
inline constexpr std::uint32_t BulkBufferCount = 64;
inline constexpr std::uint8_t BurstRangeCode = 6;  // 0 to 1 V
// How often the window and the recorder look whether the device has gone silent.
inline constexpr std::chrono::milliseconds DeviceWatchInterval{500};

class TBurst {
 public:
  // Logs are created in LogFolder; empty: the working folder.
  explicit TBurst(TBurstListener& Listener, std::filesystem::path LogFolder = {});
  // Ends a running or stopping burst first, so the file is complete and no worker
  // outlives it.
  ~TBurst();
  TBurst(const TBurst&) = delete;
  TBurst& operator=(const TBurst&) = delete;

  // Everything after the duration is normalised; raises when the file cannot be
  // created, and then nothing has changed but the "Starting…" line.
  void Arm(std::int32_t DeviceIndex);
  // The whole stop sequence, or what is left of it after BeginStop; returns once
  // the log is complete and closed, however long the disk takes.
  void Stop(std::int32_t DeviceIndex);
  // The stop sequence up to the end of acquisition; the workers then drain on a
  // thread of their own, which calls OnDrained when they are gone. The caller's
  // thread stays free meanwhile and then calls FinishStop.
  void BeginStop(std::int32_t DeviceIndex, std::function<void()> OnDrained);
  // The rest of the sequence: waits for the drain, says why the burst was cut
  // short if it was, shows the done state and returns idle memory.
  void FinishStop();
  // Every DeviceWatchInterval while the burst runs: a device gone silent after the
  // trigger stops the burst through a stop request; before it, the memo says so
  // once and the burst goes on waiting.
  void WatchDevice();
  // While the burst runs and the device has gone silent: for how many whole seconds.
  std::optional<std::uint32_t> DeviceSilentSeconds() const;
  bool Running() const { return FParseThread != nullptr; }
  bool Stopping() const { return FDrain != nullptr; }
  // While stopping: the bytes of raw blocks and text still waiting for the disk.
  std::size_t BytesLeft() const;
  // Whether the device library reported a failure since the last Arm began.
  bool DeviceFailed() const { return FDeviceFailed; }
  // Whether the latest burst's log writer failed, once it has stopped: the log then
  // holds less than the envelope saw.
  bool LogFailed() const { return FLogFailed; }
  // Why the latest burst was cut short, as the memo said it once it stopped; empty
  // when nothing cut it short.
  const std::string& CauseLine() const { return FCauseLine; }
  // Whether the latest burst, once stopped, ended after its trigger but before its
  // duration had elapsed: stopped by the user, or cut short as CauseLine says.
  bool CutShort() const { return FCutShort; }

  // The envelope the parse worker feeds, and the log's name, of the latest burst
  // armed; the envelope lives on with whoever still looks at it.
  std::shared_ptr<const TEnvelope> Envelope() const { return FEnvelope; }
  const std::string& LogFileName() const { return FLogFileName; }
  // Where the next burst's log goes; empty: the working folder.
  const std::filesystem::path& LogFolder() const { return FLogFolder; }
  void SetLogFolder(std::filesystem::path Folder) { FLogFolder = std::move(Folder); }

 private:
  bool Configure(std::int32_t DeviceIndex);
  void StartParseWorker();
  bool StartAcquisition(std::int32_t DeviceIndex);
  void DestroyParseWorker();
  void ReportCause(bool LogFailed);
  void StopForSilence(std::uint32_t SilentSeconds);

  void ReportFailure(const std::string& Line);

  TBurstListener& FListener;
  std::filesystem::path FLogFolder;
  bool FDeviceFailed = false;
  bool FLogFailed = false;
  std::string FCauseLine;
  bool FCutShort = false;
  TSilenceWatch FSilence;
  bool FSilenceShown = false;        // before the trigger, in this burst's memo
  std::uint32_t FSilentSeconds = 0;  // when the silence stopped the burst

  std::shared_ptr<TEnvelope> FEnvelope;
  std::string FLogFileName;
  std::unique_ptr<TLogThread> FLogThread;
  std::unique_ptr<TParseThread> FParseThread;
  std::unique_ptr<TWorkerDrain> FDrain;
  std::int32_t FDeviceIndex = -1;
};
