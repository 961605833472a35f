// Windows keeps other openers out as the sharing field says; POSIX files have no
// such field and are always open to others.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>

#include "logging/LogThreads.h"
#include "support/TempDir.h"

namespace {
// Whether another program could open the file for Access now.
bool OthersCanOpen(const std::string& Name, DWORD Access) {
  const HANDLE File = CreateFileA(Name.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return false;
  CloseHandle(File);
  return true;
}

TEST(LogStreamSharing, SharingFieldDecidesWhatOthersMayOpen) {
  struct Case {
    std::uint16_t Mode;
    bool Read, Write;
  };
  const Case Cases[] = {{0x3002, false, false}, {0x3012, false, false}, {0x3022, true, false},
                        {0x3032, false, true},  {0x3042, true, true},   {0x3072, true, true}};
  for (const Case& C : Cases) {
    TTempDir Dir;
    const std::string Name = Dir / "f.csv";
    const TLogStream Stream(Name, C.Mode);
    EXPECT_EQ(OthersCanOpen(Name, GENERIC_READ), C.Read) << std::hex << C.Mode;
    EXPECT_EQ(OthersCanOpen(Name, GENERIC_WRITE), C.Write) << std::hex << C.Mode;
  }
}
}  // namespace
