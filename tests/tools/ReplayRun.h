// Runs vantrel-replay as a user would, through the system's command interpreter, in a
// temporary directory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ExitStatus.h"
#include "support/TempDir.h"

class ReplayTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
    const std::filesystem::path P = Dir.Path() / Name;
    WriteFile(P, std::string(Bytes.begin(), Bytes.end()));
    return P;
  }
  // Runs the tool; returns its exit code and leaves its stderr in Stderr.
  int Run(const std::string& Arguments) {
    const std::filesystem::path Err = Dir.Path() / "stderr";
    std::filesystem::remove(Err);  // a run that never starts must not show the last one's
    const std::string Command = Program + " " + Arguments + " 2>" + Err.string();
    // Under wine on a loaded machine the interpreter now and then fails to start
    // (-1), or starts and fails to start the tool (9009, "Can't recognize"): neither
    // is the tool's doing, so it is tried again; a tool that is truly missing still
    // fails every try.
    int Status = -1;
    for (int Try = 0; Try < 3 && !TheToolRan(Status); ++Try) Status = std::system(Command.c_str());
    if (Status == -1) {
      Stderr = std::string("the command interpreter did not start: ") + std::strerror(errno);
      return -1;
    }
    // Windows writes a text stream's line ends as CR LF.
    Stderr = ReadFile(Err);
    std::erase(Stderr, '\r');
    return ExitCodeOf(Status);
  }

  static bool TheToolRan(int Status) {
#ifdef _WIN32
    constexpr int InterpreterCouldNotStartIt = 9009;
    if (Status != -1 && ExitCodeOf(Status) == InterpreterCouldNotStartIt) return false;
#endif
    return Status != -1;
  }

  // In the system's own form, which its command interpreter needs.
  const std::string Program = std::filesystem::absolute(VANTREL_REPLAY).make_preferred().string();
  TTempDir Dir;
  std::string Stderr;
};
