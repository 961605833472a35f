/*
 * Builds the title from the path's last component, then appends the burst's time and the cursors'
 * signed distance where there are any.
 */
#include "view/PictureTitle.h"

#include <filesystem>
#include <regex>

#include "view/EngineeringText.h"

std::optional<std::string> BurstTimeOfName(const std::string& FileName) {
  // Built once, on the first call. The whole name has to match, so a prefix or another extension
  // gives none.
  static const std::regex LogName(R"(Log (\d{4})(\d{2})(\d{2})_(\d{2})(\d{2})(\d{2})(_\d+)?\.csv)");
  std::smatch Parts;
  if (!std::regex_match(FileName, Parts, LogName)) return std::nullopt;
  return Parts.str(1) + "-" + Parts.str(2) + "-" + Parts.str(3) + " " + Parts.str(4) + ":" + Parts.str(5) + ":" +
         Parts.str(6);
}

std::string PictureTitle(const std::string& LogPath, const TCursors& Cursors) {
  // By way of u8string the path is taken as UTF-8, whatever the platform's narrow encoding.
  const std::u8string Name = std::filesystem::path(std::u8string(LogPath.begin(), LogPath.end())).filename().u8string();
  std::string Title(Name.begin(), Name.end());
  const auto Add = [&Title](const std::string& Part) {
    if (!Title.empty()) Title += PictureTitleSeparator;
    Title += Part;
  };
  if (const std::optional<std::string> Time = BurstTimeOfName(Title)) Add("burst " + *Time);
  const std::optional<double> A = Cursors.At(TCursorId::A), B = Cursors.At(TCursorId::B);
  if (A && B) Add("\u0394t (B \u2212 A) " + EngineeringSeconds(*B - *A));
  return Title;
}
