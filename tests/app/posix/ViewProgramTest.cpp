// The viewer as a command-line program, on a system where Qt needs a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/KnownStream.h"
#include "support/ExitStatus.h"
#include "support/TempDir.h"

namespace {
TEST(ViewProgram, PrintsTheSummaryWithNoDisplay) {
  TTempDir Dir;
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  // An application object would abort on this platform without a display.
  const std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                              std::string(VANTREL_VIEW) + " --summary " + (Dir / "known.csv") +
                              " >" + (Dir / "out.json") + " 2>&1";
  ASSERT_EQ(ExitCodeOf(std::system(Command.c_str())), 0) << ReadFile(Dir / "out.json");
  EXPECT_TRUE(
      ReadFile(Dir / "out.json").starts_with(R"({"records":4000,"first_us":0,"last_us":3999,)"))
      << ReadFile(Dir / "out.json");
}
}  // namespace
