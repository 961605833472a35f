// Where the delivered bytes come from: the generator, cut at any byte, or a recorded
// stream played once, read as it goes; either may be cut off where the device goes
// silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "format/Sample.h"
#include "device/sim/SignalGenerator.h"
#include "device/sim/StreamFile.h"

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Fills Out with up to Count bytes; fewer only at the end of the stream, which a read
  // error also is.
  virtual std::size_t Read(std::byte* Out, std::size_t Count) = 0;
};

class TGeneratorSource final : public TByteSource {
 public:
  explicit TGeneratorSource(TSignalGenerator Generator);
  std::size_t Read(std::byte* Out, std::size_t Count) override;

 private:
  std::size_t TakeLeftover(std::byte* Out, std::size_t Count);

  TSignalGenerator FGenerator;
  std::byte FRecord[SampleBytes];         // the record that the previous read cut
  std::size_t FLeftoverAt = SampleBytes;  // its first byte not yet delivered
};

class TStreamSource final : public TByteSource {
 public:
  explicit TStreamSource(std::shared_ptr<const TStreamFile> File);
  std::size_t Read(std::byte* Out, std::size_t Count) override;

 private:
  std::shared_ptr<const TStreamFile> FFile;
  std::uint64_t FOffset = 0;
  bool FFailed = false;
};

// Another source's first Limit bytes, then nothing: a device gone silent.
class TLimitedSource final : public TByteSource {
 public:
  TLimitedSource(std::unique_ptr<TByteSource> Source, std::uint64_t Limit);
  std::size_t Read(std::byte* Out, std::size_t Count) override;

 private:
  std::unique_ptr<TByteSource> FSource;
  std::uint64_t FLeft;
};
