#include "device/sim/StreamFile.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "device/sim/SimError.h"

namespace {
HANDLE Native(std::intptr_t Handle) { return reinterpret_cast<HANDLE>(Handle); }

// A file on a disk that is not a directory: pipes, consoles and devices are refused.
bool IsRegularFile(HANDLE File) {
  BY_HANDLE_FILE_INFORMATION Info;
  return GetFileType(File) == FILE_TYPE_DISK && GetFileInformationByHandle(File, &Info) &&
         !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

TStreamFile::TStreamFile(std::string Path, std::intptr_t Handle) : FPath(std::move(Path)), FHandle(Handle) {}

TStreamFile::~TStreamFile() { CloseHandle(Native(FHandle)); }

// Opening never waits here: a pipe without a free instance fails at once. Backup
// semantics let a directory open, so that it is refused as not a regular file.
std::shared_ptr<const TStreamFile> TStreamFile::Open(const std::string& Path, std::string& Error) {
  const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    Error = "cannot read stream file '" + Path + "'";
    return nullptr;
  }
  if (!IsRegularFile(File)) {
    CloseHandle(File);
    Error = "stream file '" + Path + "' is not a regular file";
    return nullptr;
  }
  return std::shared_ptr<const TStreamFile>(new TStreamFile(Path, reinterpret_cast<std::intptr_t>(File)));
}

// Each read names its offset, so plays that read at once never move each other's place.
std::size_t TStreamFile::ReadAt(std::uint64_t Offset, std::byte* Out, std::size_t Count, bool& Failed) const {
  std::size_t Done = 0;
  while (Done < Count) {
    OVERLAPPED At{};
    At.Offset = static_cast<DWORD>(Offset + Done);
    At.OffsetHigh = static_cast<DWORD>((Offset + Done) >> 32);
    const auto Asked = static_cast<DWORD>(std::min<std::size_t>(Count - Done, std::size_t{1} << 30));
    DWORD Got = 0;
    if (!ReadFile(Native(FHandle), Out + Done, Asked, &Got, &At)) {
      const DWORD Code = GetLastError();
      if (Code == ERROR_HANDLE_EOF) break;
      ReportSimError(
          {"cannot read stream file '", FPath, "': ", std::system_category().message(static_cast<int>(Code))});
      Failed = true;
      break;
    }
    if (Got == 0) break;
    Done += Got;
  }
  return Done;
}
