// A log opened for random access: its header checked, its end put at the end of its
// last whole line, so that a log still being written reads as far as it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "logging/Exceptions.h"
#include "platform/NoCopy.h"

class TReadOnlyFile;

// A file that is not a log. The message names the file and the line:
// "FILE: line N: what is wrong".
VANTREL_EXCEPTION_CLASS(ELogFormatError, Exception);

// One thread at a time: Refresh() moves End().
class TLogFile : TNoCopy {
 public:
  // Raises EFOpenError when the file cannot be opened, ELogFormatError when its
  // first line is not the log header.
  explicit TLogFile(const std::string& Path);
  ~TLogFile();

  const std::string& Path() const { return FPath; }
  std::uint64_t DataOffset() const { return FDataOffset; }  // the first data line
  std::uint64_t End() const { return FEnd; }                // past the last whole line
  std::uint64_t Size() const { return FSize; }              // the file's size when last looked at

  // Looks at the file's size again, for a log still being written; End() only grows.
  void Refresh();

  // For one pass from start to end.
  void ExpectSequentialReading() const;

  // Reads up to Count bytes at Offset; returns how many were read (fewer only at
  // the end of the file).
  std::size_t ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count) const;

  // Raises ELogFormatError for the line with 1-based number Line.
  [[noreturn]] void Fail(std::uint64_t Line, const std::string& What) const;
  // The same for the line that starts at byte Offset, where its number is unknown.
  [[noreturn]] void FailAt(std::uint64_t Offset, const std::string& What) const;

 private:
  std::string FPath;
  std::unique_ptr<TReadOnlyFile> FFile;
  std::uint64_t FDataOffset = 0;
  std::uint64_t FEnd = 0;
  std::uint64_t FSize = 0;
};
