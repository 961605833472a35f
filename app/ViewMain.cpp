// vantrel-view [LOG] | vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG
// | vantrel-view --export LOG OUT ...
#include <QApplication>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/BurstViewForm.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "export/ExportCommand.h"
#include "logread/SummaryCommand.h"
#include "tools/HelpOption.h"

namespace {
constexpr char Usage[] =
    "usage: vantrel-view [LOG] | vantrel-view --summary [--from SECONDS] [--to SECONDS] LOG\n"
    "       vantrel-view --export LOG OUT [--from SECONDS] [--to SECONDS] [--compress]";
constexpr char Help[] =
    "The burst view of a log; with --summary, the summary of the log or of the lines\n"
    "from FROM to TO seconds (on the log's own time axis) as one JSON object on\n"
    "standard output; with --export, the log or those lines as a log of their own\n"
    "(OUT.csv) or as HDF5 (OUT.h5). Neither needs a display.\n"
    "  --compress          shuffle + deflate in the HDF5 file: about 6 times smaller, slower\n"
    "  --help, --version   this text, the version (no display needed)\n";
}

int main(int argc, char** argv) {
  if (const std::optional<int> Status = AnswerHelpOrVersion(argc, argv, "vantrel-view", Usage, Help)) return *Status;
  // The summary and the export need no display: done before any application object.
  const std::string_view Command = argc > 1 ? argv[1] : "";
  if (Command == "--summary" || Command == "--export") {
    const std::vector<std::string_view> Arguments(argv + 2, argv + argc);
    if (Command == "--summary") return RunSummary(Arguments, std::cout, std::cerr);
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
