// The folder for the logs as the settings file holds it, edited by hand or damaged.
#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>
#include <string>
#include <utility>

#include "app/Settings.h"
#include "control/LogFolderCheck.h"
#include "support/TempDir.h"

namespace {

// Goes through UTF-16, so names in any script survive whatever the platform's narrow encoding is.
QString Text(const std::filesystem::path& Path) { return QString::fromStdU16String(Path.u16string()); }

// The settings file as an editor left it: the value's bytes exactly as given, read
// anew by the next sync.
void WriteSettingsFile(const std::string& Value) {
  QSettings Settings;
  Settings.clear();
  // Flushes the clearing first, so that no pending change is merged into the file written below.
  Settings.sync();
  const std::filesystem::path Name = Settings.fileName().toStdU16String();
  // The settings' folder may not exist yet when nothing has been saved before.
  std::filesystem::create_directories(Name.parent_path());
  WriteFile(Name, "[main]\nlogFolder=" + Value + "\n");
  Settings.sync();
}

TEST(LogFolderSetting, ABadValueFallsBackToTheWorkingFolderAndSaysWhy) {
  const TTempDir Dir;
  WriteFile(Dir / "file", "");
  const QString Base = Text(Dir.Path());
  struct TCase {
    const char* Name;
    // A QVariant, because one case holds raw bytes that a QString could not carry unchanged.
    QVariant Value;
    std::string Reason;
  };
  const TCase Cases[] = {
      {"a NUL", QString(Base + QChar(0) + "x"), "holds a NUL character"},
      {"half a surrogate pair", QString(Base + "/" + QChar(0xD800)), NotUtf8Reason},
      {"bytes that are not UTF-8", QByteArray(Base.toUtf8() + "/\xFF\xFE"), NotUtf8Reason},
      {"a missing folder", QString(Base + "/missing"), "does not exist"},
      {"a file", QString(Base + "/file"), "is not a folder"},
  };
  for (const TCase& Case : Cases) {
    SetSetting(SettingKeys::LogFolder, Case.Value);
    const TSavedLogFolder Saved = SavedLogFolder();
    // Each refusal yields the empty path, which stands for the working folder, and the reason
    // travels only in RefusedLine.
    EXPECT_EQ(Saved.Folder, std::filesystem::path()) << Case.Name;
    EXPECT_EQ(Saved.RefusedLine, LogFolderRefusedLine(Case.Reason)) << Case.Name;
  }
}

// As the testers' files held them: written by hand, read by the settings' own parser.
TEST(LogFolderSetting, AHandEditedFileIsCheckedAsWell) {
  const TTempDir Dir;
  // The bytes FF and FE never occur in UTF-8. In the second case the file holds a backslash, a 0
  // and an x, which the settings' parser reads as an escaped NUL followed by x; a NUL written
  // directly would not test that path.
  const std::pair<std::string, std::string> Cases[] = {{Dir.Path().string() + "/\xFF\xFE", NotUtf8Reason},
                                                       {Dir.Path().string() + "\\0x", "holds a NUL character"}};
  for (const auto& [Value, Reason] : Cases) {
    WriteSettingsFile(Value);
    const TSavedLogFolder Saved = SavedLogFolder();
    EXPECT_EQ(Saved.Folder, std::filesystem::path()) << Value;
    EXPECT_EQ(Saved.RefusedLine, LogFolderRefusedLine(Reason)) << Value;
  }
}

TEST(LogFolderSetting, AnyFolderIsTakenWhateverItsScript) {
  const TTempDir Dir;
  for (const char* Name : {"Messdaten J\u00FCrgen", "\u6E2C\u5B9A\u30C7\u30FC\u30BF"}) {
    const std::filesystem::path Folder = Dir.Path() / PathFromUtf8(Name);
    // The folder has to exist before it is looked up, or it would be refused as missing whatever
    // its name.
    std::filesystem::create_directory(Folder);
    SetSetting(SettingKeys::LogFolder, Text(Folder));
    const TSavedLogFolder Saved = SavedLogFolder();
    EXPECT_EQ(Saved.Folder, Folder) << Name;
    EXPECT_EQ(Saved.RefusedLine, "") << Name;
  }
}

TEST(LogFolderSetting, NoneSetIsTheWorkingFolderWithoutAWord) {
  // Nothing is stored here first, so the test needs settings without a log folder when it starts.
  // The result has the same empty path as a refusal, and only the empty RefusedLine tells the two
  // apart.
  const TSavedLogFolder Saved = SavedLogFolder();
  EXPECT_EQ(Saved.Folder, std::filesystem::path());
  EXPECT_EQ(Saved.RefusedLine, "");
}

}  // namespace
