// --help (or -h) and --version, which every program answers when either is its only
// argument, before anything else is done (the windows before a display is needed).
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

// Prints Usage and Help, or "Program VERSION", on standard output and returns the
// exit status (0, or 1 when standard output cannot be written); nothing otherwise.
inline std::optional<int> AnswerHelpOrVersion(int Argc, char** Argv, const char* Program, const char* Usage,
                                              const char* Help) {
  if (Argc != 2) return std::nullopt;
  const std::string_view Arg = Argv[1];
  if (Arg == "--help" || Arg == "-h")
    std::printf("%s\n%s", Usage, Help);
  else if (Arg == "--version")
    std::printf("%s %s\n", Program, VANTREL_VERSION);
  else
    return std::nullopt;
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
