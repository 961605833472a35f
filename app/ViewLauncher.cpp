// vantrel-view where programs can replace themselves: it answers --help, --version and
// --summary itself, linked against neither Qt nor HDF5, whose loading alone took
// longer than reading a 100 MB log's summary; for the window and --export it becomes
// the private program that links them.
#include <iostream>
#include <optional>
#include <string>

#include "cli/CommandUsage.h"
#include "cli/ViewCommand.h"
#include "platform/PrivateFolder.h"

int main(int argc, char** argv) {
  if (const std::optional<int> Status = AnswerViewCommand(argc, argv)) return *Status;
  const std::string Why = ExecPrivateProgram("vantrel-view-window", argv);
  std::cerr << CommandError << "cannot start the burst view: " << Why << '\n';
  return 127;
}
