// vantrel-view's window and --export; on Windows vantrel-view itself, elsewhere the
// private program that vantrel-view (ViewLauncher.cpp) becomes for them.
#include <QApplication>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BurstViewForm.h"
#include "app/WindowProgram.h"
#include "cli/CommandUsage.h"
#include "cli/ExportCommand.h"
#include "cli/ViewCommand.h"
#include "platform/Console.h"
#include "platform/ProgramArguments.h"

namespace {
bool IsOption(const QString& Argument) { return Argument.size() > 1 && Argument.startsWith('-'); }

// What is wrong with the arguments that Qt has left (one log at most, no option), if anything.
std::optional<std::string> Refusal(const QStringList& Arguments) {
  if (Arguments.size() > 1 && IsOption(Arguments[1])) return "unknown option '" + Arguments[1].toStdString() + "'";
  if (Arguments.size() > 2) return "unexpected argument \"" + Arguments[2].toStdString() + "\"";
  return std::nullopt;
}
}  // namespace

int main(int argc, char** argv) {
  // The command line's answers and errors go to the console it was typed in; the
  // window alone leaves that console to its shell.
  if (argc > 1 && std::string_view(argv[1]).starts_with('-')) UseParentConsole();
  UseUtf8Console();
  TProgramArguments Utf8(argc, argv);
  if (const std::optional<int> Status = AnswerViewCommand(Utf8.Count(), Utf8.Values())) return *Status;
  // The export needs no display: done before any application object.
  if (Utf8.Count() > 1 && std::string_view(Utf8.Values()[1]) == "--export")
    return RunExportCommand(std::vector<std::string_view>(Utf8.Values() + 2, Utf8.Values() + Utf8.Count()), std::cerr);
  // Qt reads the wide command line itself, given the runtime's argv unchanged.
  QApplication Application(argc, argv);
  SetUpWindowProgram();
  // Qt has taken its own options out; what is left is ours.
  const QStringList Arguments = QApplication::arguments();
  if (const std::optional<std::string> Refused = Refusal(Arguments)) {
    std::cerr << CommandError << *Refused << '\n' << ViewUsage << '\n';
    return UsageExitCode;
  }
  TBurstViewForm View;
  View.show();
  if (Arguments.size() == 2) View.OpenLog(Arguments[1]);
  return QApplication::exec();
}
