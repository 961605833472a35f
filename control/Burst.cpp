#include "control/Burst.h"

#include "acquisition/AcqState.h"
#include "acquisition/BulkDataCallback.h"
#include "acquisition/ParseThread.h"
#include "control/LogFileCreation.h"
#include "control/MemoLines.h"
#include "control/WorkerDrain.h"
#include "device/KorvelApi.h"
#include "envelope/Envelope.h"
#include "logging/LogThreads.h"
#include "logging/TextPool.h"
#include "platform/HeapTuning.h"
#include "platform/ThreadPriority.h"

namespace {
// Where a lowered thread may not return to normal, it is left alone: a UI thread
// stuck below normal after the burst would be worse than one that never yielded.
void SetUiPriority(TThreadPriority Priority) {
  if (CanRestoreThreadPriority()) SetCurrentThreadPriority(Priority);
}
}  // namespace

TBurst::TBurst(TBurstListener& Listener, std::filesystem::path LogFolder)
    : FListener(Listener), FLogFolder(std::move(LogFolder)) {}

TBurst::~TBurst() {
  if (Running() || Stopping()) Stop(FDeviceIndex);
}

void TBurst::Arm(std::int32_t DeviceIndex) {
  FDeviceFailed = false;
  FLogFailed = false;
  FCauseLine.clear();
  FCutShort = false;
  FSilenceShown = false;
  FListener.AppendLine(StartingLine);
  ResetStopCause();  // before the writer exists, which may raise one
  TCreatedLog Log = CreateLogWriter(ReadLocalTime(), FLogFolder);
  FLogThread = std::move(Log.Writer);
  FLogThread->Enqueue(CsvHeader);
  FListener.ShowLogFileName(Log.FileName);
  FLogFileName = Log.FileName;
  if (!Configure(DeviceIndex)) return;
  KORVEL_ClearFIFO(DeviceIndex, 0);
  FSilence.Arm();  // before the burst counts as running
  StartParseWorker();
  FListener.ShowArmed();
  if (!StartAcquisition(DeviceIndex)) return;
  FDeviceIndex = DeviceIndex;
  FListener.AppendLine(StartedLine);
  FListener.SetRunning(true);
  SetUiPriority(TThreadPriority::BelowNormal);
}

bool TBurst::Configure(std::int32_t DeviceIndex) {
  RangeCodes[0] = BurstRangeCode;
  RangeCodes[1] = BurstRangeCode;
  std::uint8_t Config[2] = {RangeCodes[0], RangeCodes[1]};
  std::uint32_t Size = sizeof Config;
  const std::uint32_t Result = ADC_SetConfig(DeviceIndex, Config, &Size);
  if (Result == 0) return true;
  ReportFailure(LibraryFailureLine(Result, "ADC_SetConfig"));
  FLogThread.reset();
  return false;
}

void TBurst::StartParseWorker() {
  // Both belong to the previous burst until reset; the worker and the callback
  // must see them fresh from their first use.
  StopRequested = false;
  PendingBytes.Count = 0;
  FEnvelope = std::make_shared<TEnvelope>();
  FParseThread = std::make_unique<TParseThread>(FLogThread.get(), FEnvelope.get());
  ParseThread = FParseThread.get();
}

bool TBurst::StartAcquisition(std::int32_t DeviceIndex) {
  const std::uint32_t Result =
      ADC_BulkContinuousCallbackStart(DeviceIndex, BulkBufferSize, BulkBufferCount, 0, BulkDataCallback);
  if (Result == 0) return true;
  ReportFailure(LibraryFailureLine(Result, "ADC_BulkContinuousCallbackStart"));
  DestroyParseWorker();
  FLogThread.reset();
  return false;
}

void TBurst::DestroyParseWorker() {
  FParseThread.reset();
  ParseThread = nullptr;
}

void TBurst::ReportFailure(const std::string& Line) {
  FDeviceFailed = true;
  FListener.AppendLine(Line);
}

void TBurst::Stop(std::int32_t DeviceIndex) {
  if (Running()) BeginStop(DeviceIndex, {});
  if (Stopping()) FinishStop();
}

void TBurst::BeginStop(std::int32_t DeviceIndex, std::function<void()> OnDrained) {
  SetUiPriority(TThreadPriority::Normal);
  FListener.AppendLine(StoppingLine);
  std::uint32_t IoStatus = 0;
  const std::uint32_t Result = ADC_BulkContinuousEnd(DeviceIndex, &IoStatus);
  if (Result != 0 || IoStatus != 0) FDeviceFailed = true;
  FListener.AppendLine(StopOutcomeLine(Result, IoStatus));
  ParseThread = nullptr;  // no callback runs any more
  FDrain = std::make_unique<TWorkerDrain>(std::move(FParseThread), std::move(FLogThread), std::move(OnDrained));
}

void TBurst::FinishStop() {
  FLogFailed = FDrain->Wait();
  FDrain.reset();
  ReportCause(FLogFailed);
  // The parse worker marks the burst done once its duration has elapsed.
  FCutShort = ReadAcqState() == asLogging;
  WriteAcqState(asDone);
  FListener.RefreshStatus();
  FListener.SetRunning(false);
  // The pool and the heap keep what the block texts used for the next burst; idle, it goes back.
  BlockTextPool().DropSpares();
  ReturnFreeMemory();
}

namespace {
// The raw file's writer lives on after the burst, so it can still tell.
TFileFailure RawFailure() {
  if (!RawStreamLog || !RawStreamLog->Failed()) return {};
  return {RawStreamLog->FileName(), RawStreamLog->FailureReason()};
}
}  // namespace

// Read after the drain, so that the time reached is the last line's.
void TBurst::ReportCause(bool LogFailed) {
  const TStopCause Cause = ReadStopCause();
  FCauseLine = StopCauseLine(Cause, {ReachedMicros(), FSilentSeconds, RawFailure()});
  if (!FCauseLine.empty()) FListener.AppendLine(FCauseLine);
  // A write that failed after another cause had stopped the burst still cut the log.
  if (LogFailed && Cause != scWriteFailed) FListener.AppendLine(WriteFailedLine);
}

void TBurst::WatchDevice() {
  const std::optional<std::uint32_t> Silent = DeviceSilentSeconds();
  if (!Silent) return;
  const TAcqState State = ReadAcqState();
  if (State == asLogging) {
    StopForSilence(*Silent);
  } else if (State == asWaiting && !std::exchange(FSilenceShown, true)) {
    FListener.AppendLine(DeviceSilentLine(*Silent));
  }
}

// A stop already asked for, by the duration or a failure, ends the burst anyway,
// and the silence measured first is the one reported.
void TBurst::StopForSilence(std::uint32_t SilentSeconds) {
  if (StopRequested.load(std::memory_order_relaxed) || ReadStopCause() != scNone) return;
  FSilentSeconds = SilentSeconds;
  RequestStop(scDeviceSilent);
}

std::optional<std::uint32_t> TBurst::DeviceSilentSeconds() const {
  if (!Running()) return std::nullopt;
  return FSilence.SilentSeconds();
}

std::size_t TBurst::BytesLeft() const { return FDrain ? FDrain->BytesLeft() : 0; }
