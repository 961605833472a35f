// The folder for the logs as it comes from outside the program (the user's settings
// file, which anyone may have edited): checked as any outside input before a log is
// created in it, since a name the system reads otherwise than the windows show it
// puts the log elsewhere, or nowhere.
#pragma once

#include <optional>
#include <string>

#include "platform/Utf8Path.h"

inline constexpr char NotUtf8Reason[] = "is not valid UTF-8";

// Why Folder (UTF-8, not empty) cannot take the logs ("is not valid UTF-8", "holds a
// NUL character", "does not exist", "is not a folder"); none when it can. Any name
// is accepted otherwise, whatever its script.
std::optional<std::string> LogFolderRefusal(const std::string& Folder);

// The memo's line for a folder from the settings that was refused for Reason.
std::string LogFolderRefusedLine(const std::string& Reason);
