// When a file last changed, content or attributes, as the system alone keeps it: unlike
// the modification time no program can set it back, so a file rewritten and its
// modification time restored still shows as changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The change time (POSIX ctime, NTFS ChangeTime) in the system's own ticks; none
// when the file cannot be reached or its file system keeps no such time.
std::optional<std::int64_t> FileChangeTicks(const std::string& Path);
