#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Without O_NONBLOCK, opening a FIFO waits for a writer, maybe forever. On a
// regular file the flag changes nothing.
TReadOnlyFile::TReadOnlyFile(const std::string& Path) {
  FHandle = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (FHandle < 0) {
    FOpenError = errno;
    return;
  }
  struct stat Info;
  if (fstat(FHandle, &Info) != 0)
    FOpenError = errno;
  else if (!S_ISREG(Info.st_mode))
    FOpenError = NotRegularFile;
  if (FOpenError == 0) return;
  close(FHandle);
  FHandle = -1;
}

TReadOnlyFile::~TReadOnlyFile() {
  if (FHandle >= 0) close(FHandle);
}

std::uint64_t TReadOnlyFile::Size() const {
  struct stat Info;
  return fstat(FHandle, &Info) == 0 ? static_cast<std::uint64_t>(Info.st_size) : 0;
}

void TReadOnlyFile::ExpectSequentialReading() const { posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL); }

std::int64_t TReadOnlyFile::ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count, int& Error) const {
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t N =
        pread(FHandle, static_cast<char*>(Buffer) + Done, Count - Done, static_cast<off_t>(Offset + Done));
    if (N == 0) break;
    if (N < 0) {
      if (errno == EINTR) continue;
      Error = errno;
      return -1;
    }
    Done += static_cast<std::size_t>(N);
  }
  return static_cast<std::int64_t>(Done);
}
