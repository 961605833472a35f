// A stretch of a log cut at line starts into parts of about equal size, and the parts
// run on threads of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TLogFile;

// How many parts to read Bytes in: at most Threads (0: one per core), and none
// smaller than MinPartBytes, but one at least.
unsigned PartsFor(std::uint64_t Bytes, unsigned Threads, std::uint64_t MinPartBytes);

// The same for a writer that reads its lines in parts.
struct TPartSplit {
  unsigned Threads = 0;                   // 0: as many as pay, one per core where lines are parsed
  std::uint64_t MinPartBytes = 16 << 20;  // a smaller part is not worth a thread
};
unsigned PartsFor(std::uint64_t Bytes, const TPartSplit& Split);

// Parts + 1 offsets: the starts of Parts stretches of [Begin, End) of about equal
// size at line starts (some empty when lines are few), then End. Just Begin and End
// when a cut falls on a run of bytes too long for a line: a single pass reports it.
std::vector<std::uint64_t> SplitAtLines(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, unsigned Parts);

// Runs Part(K) for every K below Parts on threads of their own while this thread runs
// Meanwhile (when given; else the first part runs here), and waits for all. Raises
// what Meanwhile raised, else what the first part in their order raised, as a single
// pass would have met it first.
void RunParts(std::size_t Parts, const std::function<void(std::size_t K)>& Part,
              const std::function<void()>& Meanwhile = {});
