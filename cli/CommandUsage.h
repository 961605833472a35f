// vantrel-view's commands' common start: parse the arguments, or name what is wrong
// with them after the program's name and show the usage line.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string_view>

inline constexpr int UsageExitCode = 2;

// What each of the commands' error lines starts with.
inline constexpr char CommandError[] = "vantrel-view: ";

// Parse throws std::invalid_argument for arguments it refuses.
template <typename TParse>
auto ParseOrShowUsage(TParse Parse, std::span<const std::string_view> Arguments, std::string_view Usage,
                      std::ostream& Err) -> std::optional<decltype(Parse(Arguments))> {
  try {
    return Parse(Arguments);
  } catch (const std::invalid_argument& E) {
    Err << CommandError << E.what() << "\nusage: " << Usage << '\n' << std::flush;
    return std::nullopt;
  }
}
