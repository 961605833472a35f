#include "platform/FileChangeTime.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/WideText.h"

// The C runtime's stat reports the creation time as st_ctime; the change time is
// only in the file's basic information. No access is asked, so a file that another
// program holds without sharing still tells it.
std::optional<std::int64_t> FileChangeTicks(const std::string& Path) {
  const HANDLE File = CreateFileW(WidePath(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (File == INVALID_HANDLE_VALUE) return std::nullopt;
  FILE_BASIC_INFO Info;
  const bool Known =
      GetFileInformationByHandleEx(File, FileBasicInfo, &Info, sizeof Info) && Info.ChangeTime.QuadPart != 0;
  CloseHandle(File);
  if (!Known) return std::nullopt;
  return Info.ChangeTime.QuadPart;
}
