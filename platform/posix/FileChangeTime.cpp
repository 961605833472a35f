#include "platform/FileChangeTime.h"

#include <sys/stat.h>

// stat does not open the file, so no kind of file makes it wait.
std::optional<std::int64_t> FileChangeTicks(const std::string& Path) {
  struct stat Info;
  if (stat(Path.c_str(), &Info) != 0) return std::nullopt;
  return std::int64_t{Info.st_ctim.tv_sec} * 1000000000 + Info.st_ctim.tv_nsec;
}
