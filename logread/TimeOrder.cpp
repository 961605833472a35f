/*
 * Finds out whether a log's times step back, either from a finished summary or by reading just the
 * time of each line. Neighbouring stretches can be looked at apart and joined with Append, in the
 * log's order.
 */
#include "logread/TimeOrder.h"

#include "format/LineChunks.h"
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
  // This look ended early, so what follows cannot change its result.
  if (StepsBack || Stopped) return;
  // The step may lie between the two stretches: one ending at 500 and the next starting at 400 is
  // a step back. This must be compared before LastUs moves on.
  StepsBack = Later.StepsBack || (LastUs && Later.FirstUs && *Later.FirstUs < *LastUs);
  Stopped = Later.Stopped;
  if (!FirstUs) FirstUs = Later.FirstUs;
  // A later stretch without lines keeps the old time for the next comparison.
  if (Later.LastUs) LastUs = Later.LastUs;
}

TTimeLook LookAtTimes(const TLogFile& File, std::uint64_t Begin, std::uint64_t End) {
  TLineChunks Chunks(Begin, End, ChunkBytes);
  TTimeLook Look;
  while (Chunks.Next(File)) {
    for (const char* P = Chunks.Begin(); P < Chunks.End();) {
      std::uint32_t TimeUs = 0;
      const TLineParse Parse = ParseLineTime(P, Chunks.End(), TimeUs);
      if (!Parse.Next) {  // a line without a time
        Look.Stopped = true;
        return Look;
      }
      // Equal times are no step back.
      if (Look.LastUs && TimeUs < *Look.LastUs) {
        Look.StepsBack = true;
        return Look;
      }
      if (!Look.FirstUs) Look.FirstUs = TimeUs;
      Look.LastUs = TimeUs;
      P = Parse.Next;
    }
  }
  Look.Stopped = Chunks.LineWithoutEnd();
  return Look;
}
