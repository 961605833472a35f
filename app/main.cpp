#include <QApplication>
#include <QSessionManager>
#include <optional>

#include "app/MainUnit.h"
#include "app/MessageBoxes.h"
#include "app/StopSignalRelay.h"
#include "app/WindowProgram.h"
#include "platform/Console.h"
#include "device/DeviceLibrary.h"
#include "platform/HeapTuning.h"
#include "platform/StopSignals.h"
#include "cli/HelpOption.h"

namespace {
constexpr char Usage[] = "usage: vantrel";
constexpr char Help[] =
    "The window: pick a device, type the seconds to acquire and press Arm to record one\n"
    "triggered burst into Log YYYYMMDD_HHMMSS.csv in the working folder.\n"
    "  --help, --version   this text, the version (no display needed)\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) UseParentConsole();
  UseUtf8Console();
  // Answered without a display, before any application object.
  if (const std::optional<int> Status = AnswerHelpOrVersion(argc, argv, "vantrel", Usage, Help)) return *Status;
  KeepBlockTextsInTheHeap();
  // Before Qt starts any thread, so that every thread leaves the signals to the watcher.
  WatchStopSignals(RelayStopSignal);
  // Qt takes its own platform options from argv; the tool itself reads none.
  QApplication Application(argc, argv);
  SetUpWindowProgram();
  SetDeviceLibraryNotice([](const std::string& Line) {
    ShowMessageBox(nullptr, {QMessageBox::Critical, "Vantrel", QString::fromStdString(Line), true});
  });
  TMainForm Form;
  MainForm = &Form;
  SetStopSignalWindow(&Form);
  // Logging off or shutting down (WM_QUERYENDSESSION, then WM_ENDSESSION on Windows):
  // asked, the burst starts stopping; told, the system ends the process once the
  // answer returns, so the log is completed before it.
  QObject::connect(&Application, &QGuiApplication::commitDataRequest, &Form, [&Form] { Form.close(); });
  QObject::connect(&Application, &QCoreApplication::aboutToQuit, &Form, &TMainForm::CloseBeforeSessionEnds);
  Form.show();
  const int Result = QApplication::exec();
  SetStopSignalWindow(nullptr);
  MainForm = nullptr;
  return Result;
}
