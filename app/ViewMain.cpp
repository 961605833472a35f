// vantrel-view [LOG] | vantrel-view --summary LOG
#include <QApplication>
#include <iostream>
#include <string_view>

#include "app/BurstViewForm.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "logread/SummaryJson.h"

namespace {
constexpr char Usage[] = "usage: vantrel-view [LOG] | vantrel-view --summary LOG";
}

int main(int argc, char** argv) {
  // The summary needs no display, so it is done before any application object.
  if (argc > 1 && std::string_view(argv[1]) == "--summary") {
    if (argc != 3) {
      std::cerr << Usage << '\n';
      return 2;
    }
    return PrintLogSummary(argv[2], std::cout, std::cerr);
  }
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Vantrel");
  QApplication::setOrganizationName("Vantrel");
  UseDarkColours(Setting(SettingKeys::DarkColours, false).toBool());
  // Qt has taken its own options out; what is left is ours.
  const QStringList Arguments = QApplication::arguments();
  if (Arguments.size() > 2) {
    std::cerr << Usage << '\n';
    return 2;
  }
  TBurstViewForm View;
  View.show();
  if (Arguments.size() == 2) View.OpenLog(Arguments[1]);
  return QApplication::exec();
}
