/*
 * Sizes a parallel read of a log, cuts the byte range at line starts and runs numbered jobs on
 * threads. Cuts come from one short probe of the file near each even split, not from a scan.
 * Exceptions are kept per job until every thread has ended.
 */
#include "logread/LineParts.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>

#include "format/LineLimits.h"
#include "logread/LogFile.h"

unsigned PartsFor(std::uint64_t Bytes, unsigned Threads, std::uint64_t MinPartBytes) {
  if (Threads == 0) Threads = std::max(1u, std::thread::hardware_concurrency());
  // 40 MiB at 16 MiB a part gives 2; zero bytes still give 1.
  return static_cast<unsigned>(std::clamp<std::uint64_t>(Bytes / std::max<std::uint64_t>(MinPartBytes, 1), 1, Threads));
}

unsigned PartsFor(std::uint64_t Bytes, const TPartSplit& Split) {
  return PartsFor(Bytes, Split.Threads, Split.MinPartBytes);
}

std::vector<std::uint64_t> SplitAtLines(const TLogFile& File, std::uint64_t Begin, std::uint64_t End, unsigned Parts) {
  std::vector<std::uint64_t> Starts{Begin};
  const std::uint64_t Bytes = End - Begin;
  char Probe[LineToleranceBytes + 1];
  for (unsigned K = 1; K < Parts; ++K) {
    // The line that holds the byte before the cut ends at or after the cut.
    const std::uint64_t Cut = std::max(Starts.back(), Begin + Bytes * K / Parts);
    if (Cut == Begin) continue;
    // Reading from Cut - 1 keeps a cut already at a line start: the LF is then Probe[0] and adds
    // 0.
    const std::size_t Count =
        File.ReadAt(Cut - 1, Probe, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof Probe, End - Cut + 1)));
    const void* Lf = std::memchr(Probe, '\n', Count);
    if (!Lf) return {Begin, End};
    Starts.push_back(Cut + static_cast<std::uint64_t>(static_cast<const char*>(Lf) - Probe));
  }
  Starts.push_back(End);
  return Starts;
}

void RunParts(std::size_t Parts, const std::function<void(std::size_t K)>& Part,
              const std::function<void()>& Meanwhile) {
  std::vector<std::exception_ptr> Errors(Parts);
  std::exception_ptr MeanwhileError;
  auto Run = [&](std::size_t K) {
    try {
      Part(K);
    } catch (...) {
      // An exception leaving a thread would end the process. Each part writes its own slot, so no
      // lock is needed.
      Errors[K] = std::current_exception();
    }
  };
  {
    // Leaving this scope joins the threads, so Errors is complete before it is read.
    std::vector<std::jthread> Threads;
    for (std::size_t K = Meanwhile ? 0 : 1; K < Parts; ++K) Threads.emplace_back(Run, K);
    if (!Meanwhile) {
      if (Parts > 0) Run(0);
    } else {
      try {
        Meanwhile();
      } catch (...) {
        MeanwhileError = std::current_exception();
      }
    }
  }
  if (MeanwhileError) std::rethrow_exception(MeanwhileError);
  for (const std::exception_ptr& Error : Errors)
    if (Error) std::rethrow_exception(Error);
}
