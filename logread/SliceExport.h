// A slice of a log as a log of its own: the header, then the original lines of a
// time range byte for byte, for a tool that cannot open the whole burst.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class TLogFile;

// Writes the lines whose time lies in [FirstUs, LastUs] to OutPath (created or
// replaced); returns the number of lines. Raises EFCreateError or EWriteError.
// Cancel, when set, stops the copy soon: what was written is removed and 0 returned.
std::uint64_t ExportSlice(const TLogFile& File, std::uint32_t FirstUs, std::uint32_t LastUs,
                          const std::string& OutPath, const std::atomic<bool>* Cancel = nullptr);
