// vantrel-view [LOG] | vantrel-view --summary LOG
#include <QApplication>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/BurstViewForm.h"
#include "logread/SummaryJson.h"
#include "tools/HelpOption.h"

namespace {
constexpr char Usage[] = "usage: vantrel-view [LOG] | vantrel-view --summary LOG";
constexpr char Help[] =
    "The burst view of a log; with --summary, the log's summary as one JSON object\n"
    "on standard output, without a display.\n"
    "  --help, --version   this text, the version (no display needed)\n";
}

int main(int argc, char** argv) {
  if (const std::optional<int> Status = AnswerHelpOrVersion(argc, argv, "vantrel-view", Usage, Help)) return *Status;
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
