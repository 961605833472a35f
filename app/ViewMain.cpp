// vantrel-view [LOG] | vantrel-view --summary LOG | vantrel-view --export LOG OUT ...
#include <QApplication>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/BurstViewForm.h"
#include "export/ExportCommand.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "logread/SummaryJson.h"
#include "tools/HelpOption.h"

namespace {
constexpr char Usage[] =
    "usage: vantrel-view [LOG] | vantrel-view --summary LOG\n"
    "       vantrel-view --export LOG OUT [--from SECONDS] [--to SECONDS] [--compress]";
constexpr char Help[] =
    "The burst view of a log; with --summary, the log's summary as one JSON object\n"
    "on standard output; with --export, the log or the lines from FROM to TO seconds\n"
    "(on the log's own time axis) as a log of their own (OUT.csv) or as HDF5 (OUT.h5).\n"
    "Neither needs a display.\n"
    "  --compress          shuffle + deflate in the HDF5 file: about 6 times smaller, slower\n"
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
  if (argc > 1 && std::string_view(argv[1]) == "--export") {
    const std::vector<std::string_view> Arguments(argv + 2, argv + argc);
    return RunExportCommand(Arguments, std::cerr);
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
