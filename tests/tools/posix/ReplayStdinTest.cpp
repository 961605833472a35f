#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/ReplayRun.h"

namespace {

// A closed standard input must not be mistaken for the next file opened, the output.
TEST_F(ReplayTest, AClosedStandardInputIsAnError) {
  const std::filesystem::path Out = Dir.Path() / "out.csv";
  EXPECT_EQ(Run("- " + Out.string() + " <&-"), 1);
  EXPECT_EQ(Stderr, "vantrel-replay: Cannot open input -: Bad file descriptor\n");
  EXPECT_FALSE(std::filesystem::exists(Out));
}

}  // namespace
