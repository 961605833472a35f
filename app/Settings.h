// What the windows remember between runs, in the user's settings (QSettings):
// the keys in one place.
#pragma once

#include <QString>
#include <QVariant>
#include <filesystem>
#include <string>

namespace SettingKeys {
inline constexpr char MainGeometry[] = "main/geometry";
inline constexpr char LogFolder[] = "main/logFolder";
inline constexpr char ViewGeometry[] = "view/geometry";
inline constexpr char OpenFolder[] = "view/openFolder";
inline constexpr char ExportFolder[] = "view/exportFolder";
inline constexpr char ImageFolder[] = "view/imageFolder";
inline constexpr char SidePanel[] = "view/sidePanel";
inline constexpr char DarkColours[] = "view/darkColours";
inline constexpr char LaneScales[] = "view/laneScales";
inline constexpr char LanesShown[] = "view/lanesShown";
inline constexpr char AnalogScales[] = "view/analogScales";  // gain, offset, unit a lane
inline constexpr char CountsPerRev[] = "view/countsPerRevolution";
inline constexpr char VelocityWindow[] = "view/velocityWindowMicroseconds";
}  // namespace SettingKeys

QVariant Setting(const char* Key, const QVariant& Default = {});
void SetSetting(const char* Key, const QVariant& Value);

// The folder last used for Purpose (one of the keys above), or the working folder.
QString LastFolder(const char* Purpose);
// Remembers the folder of Path for Purpose.
void RememberFolderOf(const char* Purpose, const QString& Path);

// The folder for the logs from the settings, checked as any outside input.
struct TSavedLogFolder {
  std::filesystem::path Folder;  // empty, the working folder, when unset or refused
  std::string RefusedLine;       // the memo's line when refused, else empty
};
TSavedLogFolder SavedLogFolder();
