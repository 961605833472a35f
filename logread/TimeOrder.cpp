#include "logread/TimeOrder.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "logread/LogSummary.h"

namespace {
constexpr std::size_t ChunkBytes = 256 << 10;
}  // namespace

TTimeOrder TimeOrderOf(const TLogSummary& Summary) {
  return Summary.StepsBack > 0 ? TTimeOrder::StepsBack : TTimeOrder::Monotonic;
}

TTimeOrder ReadTimeOrder(const TLogFile& File) {
  const auto Buffer = std::make_unique_for_overwrite<char[]>(ChunkBytes);
  std::uint32_t Previous = 0;
  for (std::uint64_t Offset = File.DataOffset(); Offset < File.End();) {
    const std::size_t Count =
        File.ReadAt(Offset, Buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, File.End() - Offset)));
    const char* const Stop = Buffer.get() + Count;
    const char* P = Buffer.get();
    // Ends at the line cut by the chunk's end, or at one without a time.
    for (std::uint32_t TimeUs = 0;;) {
      const TLineParse Parse = ParseLineTime(P, Stop, TimeUs);
      if (!Parse.Next) break;
      if (TimeUs < Previous) return TTimeOrder::StepsBack;
      Previous = TimeUs;
      P = Parse.Next;
    }
    if (P == Buffer.get()) break;  // no whole line with a time: nothing more to tell
    Offset += static_cast<std::uint64_t>(P - Buffer.get());
  }
  return TTimeOrder::Monotonic;
}
