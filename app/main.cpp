#include <QApplication>

#include "app/MainUnit.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "app/StopSignalRelay.h"
#include "platform/HeapTuning.h"
#include "platform/StopSignals.h"

int main(int argc, char** argv) {
  KeepBlockTextsInTheHeap();
  // Before Qt starts any thread, so that every thread leaves the signals to the watcher.
  WatchStopSignals(RelayStopSignal);
  // Qt takes its own platform options from argv; the tool itself reads none.
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Vantrel");
  QApplication::setOrganizationName("Vantrel");
  UseDarkColours(Setting(SettingKeys::DarkColours, false).toBool());
  TMainForm Form;
  MainForm = &Form;
  SetStopSignalWindow(&Form);
  Form.show();
  const int Result = QApplication::exec();
  SetStopSignalWindow(nullptr);
  MainForm = nullptr;
  return Result;
}
