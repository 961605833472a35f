// vantrel-view [LOG] | vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG
#include <QApplication>
#include <iostream>
#include <string_view>

#include "app/BurstViewForm.h"
#include "logread/SummaryCommand.h"

namespace {
constexpr char Usage[] = "usage: vantrel-view [LOG] | vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG";
}

int main(int argc, char** argv) {
  // The summary needs no display, so it is done before any application object.
  if (argc > 1 && std::string_view(argv[1]) == "--summary") {
    const int Status = RunSummary({argv + 2, argv + argc}, std::cout, std::cerr);
    if (Status == 2) std::cerr << Usage << '\n';
    return Status;
  }
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Vantrel");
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
