#include "logread/SliceExport.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "logging/LogThreads.h"
#include "logread/LogFile.h"
#include "logread/TimeSearch.h"

namespace {

constexpr std::size_t CopyBytes = 1 << 20;

// Replacing the log with its own slice would destroy it while it is read.
bool SameFile(const std::string& A, const std::string& B) {
  std::error_code Error;
  return std::filesystem::equivalent(A, B, Error);
}

bool Cancelled(const std::atomic<bool>* Cancel) {
  return Cancel && Cancel->load(std::memory_order_relaxed);
}

// The header, then the bytes [Begin, End) of File; returns the lines copied.
std::uint64_t CopySlice(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, const std::string& OutPath,
                        const std::atomic<bool>* Cancel) {
  TLogStream Out(OutPath, fmLogFile);
  std::vector<char> Buffer(std::max<std::size_t>(CopyBytes, File.DataOffset()));
  File.ReadAt(0, Buffer.data(), File.DataOffset());  // the header, checked when the file was opened
  Out.WriteBuffer(Buffer.data(), static_cast<std::int32_t>(File.DataOffset()));
  std::uint64_t Lines = 0;
  for (std::uint64_t Offset = Begin; Offset < End && !Cancelled(Cancel);) {
    const std::size_t Count =
        File.ReadAt(Offset, Buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(Buffer.size(), End - Offset)));
    if (Count == 0) break;  // the file shrank
    Out.WriteBuffer(Buffer.data(), static_cast<std::int32_t>(Count));
    Lines += static_cast<std::uint64_t>(std::count(Buffer.data(), Buffer.data() + Count, '\n'));
    Offset += Count;
  }
  return Lines;
}

}  // namespace

std::uint64_t ExportSlice(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs,
                          const std::string& OutPath, const std::atomic<bool>* Cancel) {
  if (SameFile(File.Path(), OutPath)) throw EFCreateError(OutPath, EEXIST);
  const std::uint64_t Begin = FindTime(File, FirstUs);
  const std::uint64_t End =
      LastUs == std::numeric_limits<std::uint32_t>::max() ? File.End() : std::max(Begin, FindTime(File, LastUs + 1));
  const std::uint64_t Lines = CopySlice(File, Begin, End, OutPath, Cancel);
  if (!Cancelled(Cancel)) return Lines;
  std::error_code Ignored;
  std::filesystem::remove(OutPath, Ignored);
  return 0;
}
