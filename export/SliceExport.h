// A slice of a log as a log of its own: the header, then the original lines of a
// time range byte for byte, for a tool that cannot open the whole burst.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "logread/LineParts.h"
#include "logread/TimeOrder.h"

class TLogFile;

struct TSliceExport {
  std::uint64_t Lines = 0;
  bool Cancelled = false;
};

// Raises EFCreateError when OutPath is the log itself, which an export would destroy
// while reading it, or exists and is not a regular file (a FIFO or a device may wait
// forever, or never make a file). Every export checks its target with this first.
void RefuseExportTarget(const std::string& LogPath, const std::string& OutPath);

// Writes the lines whose time lies in [FirstUs, LastUs] to OutPath, a regular file
// (replaced whole, through a symbolic link too) or a new one, and returns the number
// of lines. Raises EFCreateError (for anything but a regular file too) or
// EWriteError. A failed or cancelled export leaves what was there as it was, and no
// file of its own. Cancel, when given, stops it soon after it is set. Order: what the
// caller knows of the log's time; where it steps back, the lines are those of the
// whole log whose time lies in the range, in its order. Split: the parts that are
// copied on threads of their own, each to its place in the slice.
TSliceExport ExportSlice(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs, const std::string& OutPath,
                         const std::atomic<bool>* Cancel = nullptr, TTimeOrder Order = TTimeOrder::Unknown,
                         const TPartSplit& Split = {});
