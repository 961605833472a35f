#include "logread/RecordScan.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "format/LineChunks.h"
#include "logread/LineParser.h"
#include "logread/LogFile.h"

namespace {

// Small enough that a chunk read is still in the core's own cache when it is parsed.
constexpr std::size_t ChunkBytes = 256 << 10;
// Records handed on together: they stay in the core's first caches.
constexpr std::size_t BatchRecords = 1024;

// Parses the whole lines of Chunk into batches of Records and hands each on: most
// lines in runs of the batched parser, a line of another shape (or one near the
// chunk's end) alone.
void ParseChunk(const TLogFile& File, const TLineChunks& Chunk, std::vector<TLogRecord>& Records,
                const std::function<void(std::span<const TLogRecord>)>& Visit) {
  std::size_t Filled = 0;
  for (const char* P = Chunk.Begin(); P < Chunk.End();) {
    std::size_t Count = Records.size() - Filled;
    const char* Next = ParseUsualLines(P, Chunk.End(), Records.data() + Filled, Count);
    if (Count == 0) {
      const TLineParse Parse = ParseLine(P, Chunk.End(), Records[Filled]);
      if (!Parse.Next) File.FailAt(Chunk.Offset() + static_cast<std::uint64_t>(P - Chunk.Begin()), Parse.Error);
      Next = Parse.Next;
      Count = 1;
    }
    Filled += Count;
    if (Filled == Records.size()) Visit(std::span(Records.data(), std::exchange(Filled, 0)));
    P = Next;
  }
  if (Filled > 0) Visit(std::span(Records.data(), Filled));
}

}  // namespace

// Counted in runs of 255 bytes into one byte each, which the compiler turns into
// vector compares and adds: four times std::count's speed.
std::uint64_t LineEnds(const char* Text, std::size_t Count) {
  std::uint64_t Total = 0;
  for (std::size_t I = 0; I < Count;) {
    const std::size_t RunEnd = std::min(Count, I + 255);
    std::uint8_t Run = 0;
    for (; I < RunEnd; ++I) Run += Text[I] == '\n';
    Total += Run;
  }
  return Total;
}

void ScanRecords(const TLogFile& File, std::uint64_t Begin, std::uint64_t End,
                 const std::function<void(std::span<const TLogRecord>)>& Visit) {
  TLineChunks Chunks(Begin, End, ChunkBytes);
  std::vector<TLogRecord> Records(BatchRecords);
  while (Chunks.Next(File)) ParseChunk(File, Chunks, Records, Visit);
  if (Chunks.LineWithoutEnd()) File.FailAt(Chunks.CarriedOffset(), "no line end");
}
