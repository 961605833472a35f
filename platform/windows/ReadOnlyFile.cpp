#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/windows/WideText.h"

// The C runtime's descriptors fit the header's int handle; a read at an offset seeks
// first, which suits the reader's one thread per file. Its failures keep the
// system's own error code in _doserrno.
int TReadOnlyFile::SystemOpen(const std::string& Path, int& Error) {
  const int Handle = _wopen(WidePath(Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  Error = Handle < 0 ? static_cast<int>(_doserrno) : 0;
  return Handle;
}

int TReadOnlyFile::SystemStatus(int Handle, TStatus& Status) {
  struct _stat64 Info;
  if (_fstat64(Handle, &Info) != 0) return static_cast<int>(_doserrno);
  Status = {(Info.st_mode & _S_IFREG) != 0, static_cast<std::uint64_t>(Info.st_size)};
  return 0;
}

void TReadOnlyFile::SystemClose(int Handle) { _close(Handle); }

void TReadOnlyFile::ExpectSequentialReading() const {}

std::int64_t TReadOnlyFile::ReadOnce(std::uint64_t Offset, void* Buffer, std::size_t Count, int& Error) const {
  const int N = _lseeki64(FHandle, static_cast<__int64>(Offset), SEEK_SET) < 0
                    ? -1
                    : _read(FHandle, Buffer, static_cast<unsigned>(Count < INT_MAX ? Count : INT_MAX));
  if (N < 0) Error = static_cast<int>(_doserrno);
  return N;
}
