/*
 * Checks the test a log folder must pass: LogFolderRefusal returns the reason for a refusal, or
 * nullopt for a folder that can be used. Bad names and paths come from a table, while the accepted
 * names are first made as real folders.
 */
#include "control/LogFolderCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace {

TEST(LogFolderCheck, RefusesWhatCannotTakeTheLogs) {
  const TTempDir Dir;
  const std::string Base = Dir.Path().string();
  WriteFile(Base + "/file", "");
  struct TCase {
    const char* Name;
    std::string Folder;
    std::string Reason;
  };
  // The checks of the text come before those of the disk: the folders with bad bytes do not exist
  // either, yet the reason is their encoding. A NUL needs a string built with a length, as a plain
  // literal would end there.
  const TCase Cases[] = {
      {"a NUL", Base + std::string("\0x", 2), "holds a NUL character"},
      {"a NUL at the end", Base + std::string(1, '\0'), "holds a NUL character"},
      {"a lone continuation byte", Base + "/\x80", NotUtf8Reason},
      {"bytes that start nothing", Base + "/\xFF\xFE", NotUtf8Reason},
      {"a sequence cut short", Base + "/\xE6\xB8", NotUtf8Reason},
      {"an overlong slash", Base + "/\xC0\xAF", NotUtf8Reason},
      {"an overlong of three bytes", Base + "/\xE0\x80\xAF", NotUtf8Reason},
      {"a surrogate", Base + "/\xED\xA0\x80", NotUtf8Reason},
      {"beyond U+10FFFF", Base + "/\xF4\x90\x80\x80", NotUtf8Reason},
      {"a missing folder", Base + "/missing", "does not exist"},
      {"below a file", Base + "/file/below", "does not exist"},
      {"a file", Base + "/file", "is not a folder"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(LogFolderRefusal(Case.Folder), Case.Reason) << Case.Name;
}

TEST(LogFolderCheck, AcceptsAnyFolderWhateverItsScript) {
  const TTempDir Dir;
  for (const char* Name : {"plain", "Messdaten J\u00FCrgen \u00C4\u00D6\u00DC\u00DF", "\u6E2C\u5B9A\u30C7\u30FC\u30BF",
                           "\U0001F4C1 max", "with space, comma; and (brackets)"}) {
    const std::string Folder = Dir.Path().string() + "/" + Name;
    // The conversion keeps the name intact on systems whose narrow paths are not UTF-8.
    std::filesystem::create_directory(PathFromUtf8(Folder));
    EXPECT_EQ(LogFolderRefusal(Folder), std::nullopt) << Name;
  }
}

}  // namespace
