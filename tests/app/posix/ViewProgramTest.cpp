// The viewer as a command-line program, on a system where Qt needs a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/KnownStream.h"
#include "support/ExitStatus.h"
#include "support/TempDir.h"

namespace {
TEST(ViewProgram, PrintsTheSummaryWithNoDisplay) {
  TTempDir Dir;
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  // An application object would abort on this platform without a display.
  const struct {
    std::string Options;
    int Status;
    std::string Start;
  } Cases[] = {
      {"", 0, R"({"records":4000,"first_us":0,"last_us":3999,)"},
      {"--from 0.001 --to 0.002 ", 0, R"({"records":1001,"first_us":1000,"last_us":2000,)"},
      {"--from 1ms ", 2,
       "vantrel-view: --from expects seconds, such as 1.25, not \"1ms\"\nusage: vantrel-view --summary"},
  };
  for (const auto& C : Cases) {
    const std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + std::string(VANTREL_VIEW) +
                                " --summary " + C.Options + (Dir / "known.csv") + " >" + (Dir / "out.json") + " 2>&1";
    ASSERT_EQ(ExitCodeOf(std::system(Command.c_str())), C.Status) << ReadFile(Dir / "out.json");
    EXPECT_TRUE(ReadFile(Dir / "out.json").starts_with(C.Start)) << ReadFile(Dir / "out.json");
  }
}

// A log it cannot read, and a summary it cannot write, are errors in its name.
TEST(ViewProgram, SummaryErrorsStartWithItsName) {
  TTempDir Dir;
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  const struct {
    std::string Log, Out, Err;
  } Cases[] = {
      {Dir / "missing.csv", Dir / "out.json",
       "vantrel-view: Cannot open file " + Dir / "missing.csv" + ": No such file or directory\n"},
      {Dir / "known.csv", "/dev/full", "vantrel-view: Cannot write the summary\n"},
  };
  for (const auto& C : Cases) {
    const std::string Command =
        std::string(VANTREL_VIEW) + " --summary " + C.Log + " >" + C.Out + " 2>" + (Dir / "err");
    EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 1) << C.Log;
    EXPECT_EQ(ReadFile(Dir / "err"), C.Err);
  }
}

// Loading Qt and HDF5 took longer than a 100 MB log's summary: the command that
// answers --summary must not link them, and the window program that it becomes must.
TEST(ViewProgram, OnlyTheWindowProgramLoadsQtAndHdf5) {
  const struct {
    const char* Program;
    bool Loads;
  } Cases[] = {{VANTREL_VIEW, false}, {VANTREL_VIEW_WINDOW, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Program);
    TTempDir Dir;
    const std::string Command = "LD_TRACE_LOADED_OBJECTS=1 " + std::string(C.Program) + " >" + (Dir / "libs");
    ASSERT_EQ(ExitCodeOf(std::system(Command.c_str())), 0);
    const std::string Libraries = ReadFile(Dir / "libs");
    ASSERT_NE(Libraries.find("libc.so"), std::string::npos) << Libraries;
    EXPECT_EQ(Libraries.find("libQt6Widgets") != std::string::npos, C.Loads) << Libraries;
    EXPECT_EQ(Libraries.find("libhdf5") != std::string::npos, C.Loads) << Libraries;
  }
}

// What is left once Qt has taken its own options must be one log, not an option.
TEST(ViewProgram, AnUnknownOptionIsAUsageError) {
  TTempDir Dir;
  const struct {
    std::string Arguments, Start;
  } Cases[] = {
      {"--bogus", "vantrel-view: unknown option '--bogus'\nusage: vantrel-view [LOG]"},
      {"-platform offscreen -x", "vantrel-view: unknown option '-x'\nusage: vantrel-view [LOG]"},
      {"a.csv b.csv", "vantrel-view: unexpected argument \"b.csv\"\nusage: vantrel-view [LOG]"},
      {"--bogus a.csv", "vantrel-view: unknown option '--bogus'\nusage: vantrel-view [LOG]"},
  };
  for (const auto& C : Cases) {
    // A runtime folder of its own, of which Qt would otherwise warn first; a window that
    // opened instead would never end.
    const std::string Command = "mkdir -p -m 700 " + (Dir / "run") +
                                " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + (Dir / "run") + " timeout 60 " +
                                VANTREL_VIEW + " " + C.Arguments + " >" + (Dir / "out") + " 2>" + (Dir / "err");
    EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 2) << C.Arguments;
    EXPECT_TRUE(ReadFile(Dir / "err").starts_with(C.Start)) << ReadFile(Dir / "err");
    EXPECT_EQ(ReadFile(Dir / "out"), "");
  }
}

TEST(ViewProgram, SaysWhenItsWindowProgramIsMissing) {
  TTempDir Dir;
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  const std::string Copy = Dir / "vantrel-view";
  const std::string Command = "cp " + std::string(VANTREL_VIEW) + " " + Copy + " && " + Copy + " " +
                              (Dir / "known.csv") + " 2>" + (Dir / "err");
  EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 127);
  EXPECT_TRUE(ReadFile(Dir / "err").starts_with("vantrel-view: cannot start the burst view: " + Dir.Path().string()))
      << ReadFile(Dir / "err");
}
}  // namespace
