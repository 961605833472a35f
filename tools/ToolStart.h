// How both tools start: the heap kept for block texts, a UTF-8 console, the
// arguments as the user typed them (as UTF-8), and --help or --version answered.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "cli/HelpOption.h"
#include "cli/OptionValues.h"
#include "platform/Console.h"
#include "platform/HeapTuning.h"
#include "platform/ProgramArguments.h"

class TToolStart {
 public:
  TToolStart(int argc, char** argv, const char* Program, const char* Usage, const char* Help) : FArguments(argc, argv) {
    KeepBlockTextsInTheHeap();
    UseUtf8Console();  // before the help is printed
    FAnswered = AnswerHelpOrVersion(FArguments.Count(), FArguments.Values(), Program, Usage, Help);
  }

  // The status to end with at once: --help or --version was answered.
  std::optional<int> Answered() const { return FAnswered; }
  // The arguments after the program's name.
  std::vector<std::string_view> Options() { return ArgumentsAfterProgram(FArguments.Count(), FArguments.Values()); }

 private:
  TProgramArguments FArguments;
  std::optional<int> FAnswered;
};
