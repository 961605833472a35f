#include "tools/Recorder.h"

#include <cstdio>
#include <system_error>

#include "acquisition/AcqState.h"
#include "format/CsvFormat.h"
#include "logging/StopCause.h"
#include "platform/Utf8Path.h"
#include "tools/RawCapture.h"

namespace {
// How often the loop looks at the clock when nothing is posted: for the timeout and
// the waiting time on the progress line; also the fastest the line is rewritten.
constexpr std::chrono::milliseconds Tick{100};

// A raw file this run created, when the run ends before any acquisition.
void RemoveUnused(const std::filesystem::path& RawFile) {
  std::error_code Ignored;
  std::filesystem::remove(RawFile, Ignored);
}
}  // namespace

void PrintError(const std::string& Text) {
  std::fprintf(stderr, "vantrel-record: %s\n", Text.c_str());
  std::fflush(stderr);
}

TRecorder::TRecorder(TPostedQueue& Queue, const TRecordOptions& Options, TProgressLine& Progress)
    : FQueue(Queue), FOptions(Options), FProgress(Progress), FBurst(*this, Options.OutputDir) {}

void TRecorder::Run(std::int32_t DeviceIndex) {
  FDeviceIndex = DeviceIndex;
  // What the window's duration entry holds when "&Arm" is pressed.
  DurationMicros.store(FOptions.DurationMicros);
  {
    std::optional<TRawCapture> Raw;
    if (!FOptions.RawFile.empty()) Raw.emplace(Utf8FromPath(FOptions.RawFile));
    try {
      FBurst.Arm(DeviceIndex);
    } catch (...) {
      if (Raw) {
        Raw.reset();
        RemoveUnused(FOptions.RawFile);
      }
      throw;
    }
    while (FBurst.Running()) {
      if (const std::optional<TPosted> Posted = FQueue.Take(TClock::now() + Tick)) Handle(*Posted);
      GiveUpWithoutTrigger();
      WatchDevice();
      ShowProgress(false);
    }
  }  // the raw writer has written everything, or posted why not
  HandleRemaining();
  FProgress.Finish();
}

void TRecorder::HandleRemaining() {
  while (const std::optional<TPosted> Posted = FQueue.Take(TClock::now())) Handle(*Posted);
}

void TRecorder::Handle(const TPosted& Posted) {
  switch (Posted.Msg) {
    case WM_REFRESHSTATUS:
      ShowProgress(false);
      break;
    case WM_STOPREQUEST:
      PressCancel(rsRecorded);
      break;
    case WM_INTERRUPT:
      PressCancel(rsInterrupted);
      break;
    default:  // a worker's error report; a stop it calls for comes as a request
      FProgress.Clear();
      PrintError(Posted.ClassName + ": " + Posted.Message);
      FWorkerFailed = true;
  }
}

// "Cancel" is enabled exactly while the burst runs, so a later request does nothing.
void TRecorder::PressCancel(TRecordStatus Cause) {
  if (!FBurst.Running()) return;
  FStoppedBy = Cause;
  FBurst.Stop(FDeviceIndex);
}

void TRecorder::GiveUpWithoutTrigger() {
  if (!FOptions.TimeoutSeconds || !FBurst.Running() || ReadAcqState() != asWaiting) return;
  const std::chrono::duration<double> Timeout(*FOptions.TimeoutSeconds);
  if (TClock::now() - FArmedAt < Timeout) return;
  FProgress.Clear();
  PrintError("no change on D2 within " + FormatGeneral(*FOptions.TimeoutSeconds) + " s");
  PressCancel(rsNoTrigger);
}

void TRecorder::WatchDevice() {
  const TClock::time_point At = TClock::now();
  if (At - FWatchedAt < DeviceWatchInterval) return;
  FWatchedAt = At;
  FBurst.WatchDevice();
}

TRecordStatus TRecorder::Status() const {
  // A stop cause means the log was cut short: the disk, a write or memory failed,
  // or the device went silent.
  if (FBurst.DeviceFailed() || FWorkerFailed || ReadStopCause() != scNone) return rsFailed;
  return FStoppedBy;
}

TProgress TRecorder::ReadProgress() const {
  TProgress P;
  P.State = ReadAcqState();
  P.WaitedSeconds = std::chrono::duration<double>(TClock::now() - FArmedAt).count();
  P.TimeoutSeconds = FOptions.TimeoutSeconds;
  P.SilentSeconds = FBurst.DeviceSilentSeconds();
  P.DurationMicros = FOptions.DurationMicros;
  P.Records = LoggedRecords.load(std::memory_order_relaxed);
  P.ElapsedMicros = ReachedMicros();
  std::error_code Unknown;
  const std::uintmax_t Size = FLogPath ? std::filesystem::file_size(*FLogPath, Unknown) : 0;
  P.BytesWritten = Unknown ? 0 : Size;
  return P;
}

void TRecorder::ShowProgress(bool Now) {
  if (!FProgress.Enabled()) return;
  const TClock::time_point At = TClock::now();
  if (!Now && At - FShownAt < Tick) return;
  FShownAt = At;
  FProgress.Show(ProgressText(ReadProgress()));
}

void TRecorder::AppendLine(const std::string& Line) {
  FProgress.Clear();
  std::fprintf(stderr, "%s\n", Line.c_str());
  std::fflush(stderr);  // where it is buffered (a Windows console), shown as it happens
}

void TRecorder::ShowLogFileName(const std::string& FileName) {
  FLogPath = (FOptions.OutputDir / FileName).make_preferred();
}

void TRecorder::ShowArmed() {
  FArmedAt = TClock::now();
  ShowProgress(true);
}

// The stop sequence's last word: what the burst came to stays on the terminal.
void TRecorder::RefreshStatus() { ShowProgress(true); }

// Whether "Cancel" is enabled is the burst's own Running(); nothing else shows it.
void TRecorder::SetRunning(bool) {}
