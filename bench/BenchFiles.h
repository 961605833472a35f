// The files the pipeline benchmarks share, on tmpfs where there is one: a recorded
// stream of 4 M records and the log that replaying it writes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchRecords.h"

namespace Bench {

inline constexpr std::size_t StreamRecords = 4000000;
inline constexpr std::size_t TriggerAt = 10000;
inline constexpr std::uint32_t DurationMicros = 3900000;
inline constexpr std::int64_t LoggedRecords = DurationMicros + 1;

struct TFiles {
  TFiles() {
    namespace fs = std::filesystem;
    const fs::path Shm = "/dev/shm";
    Dir = (fs::is_directory(Shm) ? Shm : fs::temp_directory_path()) / ("vantrel-bench-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    const std::vector<std::byte> Records = MakeRecords(StreamRecords, TriggerAt, 134217728 - 1000000);
    std::ofstream(Stream(), std::ios::binary)
        .write(reinterpret_cast<const char*>(Records.data()), static_cast<std::streamsize>(Records.size()));
  }
  ~TFiles() { std::filesystem::remove_all(Dir); }
  std::string Stream() const { return Dir / "stream.raw"; }
  std::string Csv() const { return Dir / "log.csv"; }
  std::string Copy() const { return Dir / "copy.csv"; }
  std::filesystem::path Dir;
};

inline const TFiles& Files() {
  static const TFiles F;
  return F;
}

// Writes Files().Csv() from Files().Stream() with the whole pipeline.
void Replay();

// The log of BM_Replay, 3.9 M lines (220 MB), written once; returns its size.
inline std::int64_t LogBytes() {
  static const auto Bytes = [] {
    Replay();
    return static_cast<std::int64_t>(std::filesystem::file_size(Files().Csv()));
  }();
  return Bytes;
}

}  // namespace Bench
