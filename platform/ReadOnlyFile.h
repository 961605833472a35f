// A file opened for reading at any offset, files beyond 4 GiB included. Failures are
// returned as OS error codes (see SystemError.h), for the caller to raise in its own terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TReadOnlyFile {
 public:
  // Never waits, whatever Path names. Check OpenError() afterwards: 0 when the file
  // is open, NotRegularFile for anything but a regular file (a folder, a FIFO, a
  // device), which is closed again unread.
  explicit TReadOnlyFile(const std::string& Path);
  static constexpr int NotRegularFile = -1;
  ~TReadOnlyFile();
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  int OpenError() const { return FOpenError; }
  // The size now; a file being written grows.
  std::uint64_t Size() const;
  // Tells the system that the file will be read from start to end once.
  void ExpectSequentialReading() const;
  // Reads until Count bytes or the end of the file; returns the bytes read, or -1
  // with the OS error code in Error.
  std::int64_t ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count, int& Error) const;

 private:
  // Each system's calls (posix/, windows/); failures give the OS error code.
  // The handle, or -1 with the code in Error.
  static int SystemOpen(const std::string& Path, int& Error);
  struct TStatus {
    bool Regular;
    std::uint64_t Size;
  };
  // 0 with Status filled in, or the code.
  static int SystemStatus(int Handle, TStatus& Status);
  static void SystemClose(int Handle);
  // One read at Offset: the bytes read, 0 at the end of the file, or -1 with the code
  // in Error.
  std::int64_t ReadOnce(std::uint64_t Offset, void* Buffer, std::size_t Count, int& Error) const;

  int FHandle = -1;
  int FOpenError = 0;
};
