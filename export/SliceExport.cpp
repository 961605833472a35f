#include "export/SliceExport.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "logging/LogThreads.h"
#include "logread/LogFile.h"
#include "logread/RangeLines.h"
#include "logread/RecordScan.h"
#include "logread/ReplacingFile.h"
#include "platform/Utf8Path.h"

namespace {

TSliceExport Copy(const TLogFile& File, const TRangeLines& Lines, TLogStream& Out, const std::atomic<bool>* Cancel) {
  std::vector<char> Header(File.DataOffset());
  File.ReadAt(0, Header.data(), Header.size());  // checked when the file was opened
  Out.WriteBuffer(Header.data(), Header.size());
  TSliceExport Result;
  Result.Cancelled = !VisitRangeText(File, Lines, Cancel, [&](const char* Text, std::size_t Bytes) {
    Out.WriteBuffer(Text, Bytes);
    Result.Lines += LineEnds(Text, Bytes);
  });
  if (Result.Cancelled) Result.Lines = 0;
  return Result;
}

}  // namespace

void RefuseExportTarget(const std::string& LogPath, const std::string& OutPath) {
  std::error_code Error;
  const std::filesystem::path Out = PathFromUtf8(OutPath);
  if (std::filesystem::equivalent(PathFromUtf8(LogPath), Out, Error))
    throw EFCreateError(OutPath, std::string("it is the log being exported"));
  const std::filesystem::file_status Status = std::filesystem::status(Out, Error);
  if (std::filesystem::exists(Status) && !std::filesystem::is_regular_file(Status))
    throw EFCreateError(OutPath, std::string("not a regular file"));
}

TSliceExport ExportSlice(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, const std::string& OutPath,
                         const std::atomic<bool>* Cancel, TTimeOrder Order) {
  RefuseExportTarget(File.Path(), OutPath);
  const TRangeLines Lines = FindRangeLines(File, {FirstUs, LastUs}, Order);
  // A slice that ends mid-line would read as a shorter log.
  TReplacingFile Out(OutPath);
  TSliceExport Result;
  {
    TLogStream Stream(Out.Open(), OutPath);
    Result = Copy(File, Lines, Stream, Cancel);
  }
  if (!Result.Cancelled) Out.Commit();
  return Result;
}
