#include "logread/TimeOrder.h"

#include <algorithm>
#include <memory>

#include "logread/LineParser.h"
#include "logread/LogFile.h"
#include "envelope/LogSummary.h"

namespace {
constexpr std::size_t ChunkBytes = 256 << 10;
}  // namespace

TTimeOrder TimeOrderOf(const TLogSummary& Summary) {
  return Summary.StepsBack > 0 ? TTimeOrder::StepsBack : TTimeOrder::Monotonic;
}

void TTimeLook::Append(const TTimeLook& Later) {
  if (StepsBack || Stopped) return;
  StepsBack = Later.StepsBack || (LastUs && Later.FirstUs && *Later.FirstUs < *LastUs);
  Stopped = Later.Stopped;
  if (!FirstUs) FirstUs = Later.FirstUs;
  if (Later.LastUs) LastUs = Later.LastUs;
}

TTimeLook LookAtTimes(const TLogFile& File, std::uint64_t Begin, std::uint64_t End) {
  const auto Buffer = std::make_unique_for_overwrite<char[]>(ChunkBytes);
  TTimeLook Look;
  for (std::uint64_t Offset = Begin; Offset < End;) {
    const std::size_t Count =
        File.ReadAt(Offset, Buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, End - Offset)));
    const char* const Stop = Buffer.get() + Count;
    const char* P = Buffer.get();
    // Ends at the line cut by the chunk's end, or at one without a time.
    for (std::uint32_t TimeUs = 0;;) {
      const TLineParse Parse = ParseLineTime(P, Stop, TimeUs);
      if (!Parse.Next) break;
      if (Look.LastUs && TimeUs < *Look.LastUs) {
        Look.StepsBack = true;
        return Look;
      }
      if (!Look.FirstUs) Look.FirstUs = TimeUs;
      Look.LastUs = TimeUs;
      P = Parse.Next;
    }
    if (P == Buffer.get()) {  // no whole line with a time
      Look.Stopped = Count > 0;
      break;
    }
    Offset += static_cast<std::uint64_t>(P - Buffer.get());
  }
  return Look;
}
