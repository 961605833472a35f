// vantrel-view's window and --export; on Windows vantrel-view itself, elsewhere the
// private program that vantrel-view (ViewLauncher.cpp) becomes for them.
#include <QApplication>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/BurstViewForm.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "app/ViewCommand.h"
#include "app/ProgramIcon.h"
#include "export/ExportCommand.h"

int main(int argc, char** argv) {
  if (const std::optional<int> Status = AnswerViewCommand(argc, argv)) return *Status;
  // The export needs no display: done before any application object.
  if (argc > 1 && std::string_view(argv[1]) == "--export")
    return RunExportCommand(std::vector<std::string_view>(argv + 2, argv + argc), std::cerr);
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Vantrel");
  QApplication::setOrganizationName("Vantrel");
#ifdef _WIN32
  UseProgramIcon();
#endif
  UseDarkColours(Setting(SettingKeys::DarkColours, false).toBool());
  // Qt has taken its own options out; what is left is ours.
  const QStringList Arguments = QApplication::arguments();
  if (Arguments.size() > 2) {
    std::cerr << ViewUsage << '\n';
    return 2;
  }
  TBurstViewForm View;
  View.show();
  if (Arguments.size() == 2) View.OpenLog(Arguments[1]);
  return QApplication::exec();
}
