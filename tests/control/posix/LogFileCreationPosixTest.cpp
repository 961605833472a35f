// What only POSIX systems allow: a working directory removed while the program runs,
// and a name cut short at a NUL by the system.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "control/LogFileCreation.h"
#include "logging/Exceptions.h"
#include "support/TempWorkingDir.h"

namespace {
TEST(LogFileCreation, AnyOtherRefusalIsReportedWithTheFirstName) {
  TTempWorkingDir Dir;
  std::filesystem::remove(Dir.Path());  // the working directory is gone
  try {
    CreateLogWriter({2026, 3, 4, 5, 6, 7});
    FAIL() << "created a file in a removed directory";
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file Log 20260304_050607.csv: No such file or directory");
    EXPECT_EQ(E.OSErrorCode, ENOENT);
  }
  std::filesystem::create_directory(Dir.Path());
}

// The name ends at the NUL for the system: "out", a folder, exists whatever the
// suffix, and once spun for ever.
TEST(LogFileCreation, AFolderNameWithANulEndsInAnError) {
  TTempWorkingDir Dir;
  std::filesystem::create_directory("out");
  EXPECT_THROW(CreateLogWriter({2026, 3, 4, 5, 6, 7}, std::string("out\0x", 5)), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_empty("out"));
}
}  // namespace
