// vantrel-record: records one burst without a window, through the window's own arm
// and stop sequences, and prints the log's path on stdout at the end.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/RecordOptions.h"
#include "control/DeviceList.h"
#include "logging/Exceptions.h"
#include "logging/MainWindowPort.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "platform/Utf8Path.h"
#include "tools/PostedQueue.h"
#include "tools/Recorder.h"
#include "tools/ToolStart.h"

namespace {

int UsageError(const EUsage& E) {
  PrintError(E.Message());
  std::fprintf(stderr, "%s\n", RecordUsage);
  return rsUsage;
}

int ListDevices() {
  const std::vector<std::string> Entries = DetectDeviceEntries();
  for (const std::string& Entry : Entries) std::printf("%s\n", Entry.c_str());
  if (!Entries.empty()) return rsRecorded;
  PrintError("no device is listed");
  return rsFailed;
}

// The window's selection: the first entry unless another is asked for; -1 for none.
std::int32_t ChooseDevice(const std::vector<std::string>& Entries, std::optional<std::int32_t> Wanted) {
  if (!Wanted) return Entries.empty() ? -1 : DeviceIndexFromEntry(Entries.front());
  for (const std::string& Entry : Entries)
    if (DeviceIndexFromEntry(Entry) == *Wanted) return *Wanted;
  throw EUsage("device " + std::to_string(*Wanted) + " is not listed");
}

TRecordStatus Record(TRecorder& Recorder, std::int32_t DeviceIndex) {
  try {
    Recorder.Run(DeviceIndex);
    return Recorder.Status();
  } catch (const std::exception& E) {
    PrintError(E.what());
  }
  return rsFailed;
}

// A script reads the path from standard output: one it never got is a failure.
bool PrintLogPath(const std::filesystem::path& Path) {
  if (std::printf("%s\n", Utf8FromPath(Path).c_str()) >= 0 && std::fflush(stdout) == 0) return true;
  PrintError("Cannot write the log's path to standard output: " + std::generic_category().message(errno));
  return false;
}

}  // namespace

constexpr char Help[] =
    "Records one triggered burst into Log YYYYMMDD_HHMMSS.csv, as the window would, and\n"
    "prints the log's path.\n"
    "  --list               the devices, one a line\n"
    "  --device N           the device to use (default: the first listed)\n"
    "  --duration SECONDS   from the trigger on, 0.1 to 134 (default 4)\n"
    "  --output-dir DIR     where the log goes (default: the working folder)\n"
    "  --raw FILE           also keep the device's raw stream in FILE, a new file\n"
    "  --timeout SECONDS    give up when D2 has not changed by then (exit status 3)\n"
    "  --quiet              no progress line\n"
    "  --help, --version    this text, the version\n"
    "Exit status: 0 recorded, 1 failed, 2 usage, 3 no trigger, 127 no device library,\n"
    "130 interrupted.\n";

int main(int argc, char** argv) {
  TToolStart Start(argc, argv, "vantrel-record", RecordUsage, Help);
  if (const std::optional<int> Status = Start.Answered()) return *Status;
  TRecordOptions Options;
  try {
    Options = ReadRecordOptions(Start.Options());
  } catch (const EUsage& E) {
    return UsageError(E);
  }
  if (Options.List) return ListDevices();

  // In place before the watcher, so that no stop signal goes unheard, and never
  // destroyed, since the watcher may post to it until the process ends.
  TPostedQueue& Queue = *new TPostedQueue;
  WatchStopSignals([] { PostToMainWindow(WM_INTERRUPT); });
  std::int32_t DeviceIndex = -1;
  try {
    DeviceIndex = ChooseDevice(DetectDeviceEntries(), Options.Device);
  } catch (const EUsage& E) {
    return UsageError(E);
  }
  const bool ShowsProgress = !Options.Quiet && StandardErrorIsTerminal();
  TProgressLine Progress(stderr, ShowsProgress, ShowsProgress && StandardErrorTakesEscapes());
  TRecorder Recorder(Queue, Options, Progress);
  const TRecordStatus Status = Record(Recorder, DeviceIndex);
  if (Recorder.LogPath() && !PrintLogPath(*Recorder.LogPath()) && Status == rsRecorded) return rsFailed;
  return Status;
}
