// File names travel as UTF-8 strings. std::filesystem's own conversions of narrow
// strings use the system's code page on Windows, so paths are made and read through
// these, which use UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path PathFromUtf8(std::string_view Text) {
  return std::filesystem::path(std::u8string(Text.begin(), Text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& Path) {
  const std::u8string Text = Path.u8string();
  return std::string(Text.begin(), Text.end());
}

// Path as the user reads it, in the system's own separators ("\" on Windows).
inline std::string ShownPath(std::filesystem::path Path) { return Utf8FromPath(Path.make_preferred()); }
