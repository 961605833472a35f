#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/windows/WideText.h"

// The C runtime's descriptors fit the header's int handle; reads at an offset seek
// first, which suits the reader's one thread per file. Its failures keep the
// system's own error code in _doserrno.
TReadOnlyFile::TReadOnlyFile(const std::string& Path) {
  FHandle = _wopen(WidePath(Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (FHandle < 0) {
    FOpenError = static_cast<int>(_doserrno);
    return;
  }
  struct _stat64 Info;
  if (_fstat64(FHandle, &Info) != 0)
    FOpenError = static_cast<int>(_doserrno);
  else if (!(Info.st_mode & _S_IFREG))
    FOpenError = NotRegularFile;
  if (FOpenError == 0) return;
  _close(FHandle);
  FHandle = -1;
}

TReadOnlyFile::~TReadOnlyFile() {
  if (FHandle >= 0) _close(FHandle);
}

std::uint64_t TReadOnlyFile::Size() const {
  struct _stat64 Info;
  return _fstat64(FHandle, &Info) == 0 ? static_cast<std::uint64_t>(Info.st_size) : 0;
}

void TReadOnlyFile::ExpectSequentialReading() const {}

std::int64_t TReadOnlyFile::ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count, int& Error) const {
  if (_lseeki64(FHandle, static_cast<__int64>(Offset), SEEK_SET) < 0) {
    Error = static_cast<int>(_doserrno);
    return -1;
  }
  std::size_t Done = 0;
  while (Done < Count) {
    const std::size_t Want = Count - Done < INT_MAX ? Count - Done : INT_MAX;
    const int N = _read(FHandle, static_cast<char*>(Buffer) + Done, static_cast<unsigned>(Want));
    if (N == 0) break;
    if (N < 0) {
      Error = static_cast<int>(_doserrno);
      return -1;
    }
    Done += static_cast<std::size_t>(N);
  }
  return static_cast<std::int64_t>(Done);
}
