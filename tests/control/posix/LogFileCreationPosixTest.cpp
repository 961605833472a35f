// A working directory removed while the program runs, which only POSIX systems allow.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
}  // namespace
