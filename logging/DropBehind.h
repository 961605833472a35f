// Which bytes of a log written through the system's cache (where writes past it are
// refused) to let the system drop from it. A burst writes up to gigabytes that the
// view does not read back soon (it draws from its overview): kept cached, they push
// out other programs' files and leave the system to find fresh pages for every write,
// which on a virtual machine that hands free memory back to its host cost the writer
// several times the copy itself.
#pragma once

#include <cstdint>
#include <optional>

struct TByteRange {
  std::uint64_t Begin, End;
  bool operator==(const TByteRange&) const = default;
};

class TDropBehind {
 public:
  // The last KeptBytes stay cached, for a view that zooms in on what just came. The
  // sizes were tried during a full-rate burst: 32 MiB kept the writer at 2.6 % of a
  // core, these at 2.2 %, and 2 MiB at 2.8 % (most pages were still being written).
  static constexpr std::uint64_t KeptBytes = std::uint64_t{8} << 20;
  // Asked again once more has been written: a page still on its way to the disk the
  // first time is dropped only once it is there.
  static constexpr std::uint64_t AgainBytes = std::uint64_t{8} << 20;
  static constexpr std::uint64_t StepBytes = std::uint64_t{2} << 20;

  // Start: where the file's first written byte goes.
  explicit TDropBehind(std::uint64_t Start) : FStart(Start), FAsked(Start), FNext(Start + KeptBytes + StepBytes) {}

  // The bytes to drop now that the file ends at End; none until another StepBytes
  // have come.
  std::optional<TByteRange> Written(std::uint64_t End);

 private:
  const std::uint64_t FStart;
  std::uint64_t FAsked;  // every byte before it has been asked for once
  std::uint64_t FNext;
};
