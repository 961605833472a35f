/*
 * Feeds a growing file end to TDropBehind and checks the byte ranges it hands back. Each case
 * repeats its write sizes from a start offset until Total bytes are reached, calling Written with
 * the new end after each write. Covered remembers where the latest range ended: the next range
 * must begin at or before it, end beyond it, and stay KeptBytes short of the file's end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "logging/DropBehind.h"

namespace {
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
}  // namespace

// However the writes fall, every byte but the last few MiB is asked for, the ones
// just asked for once more, and never a byte of the last KeptBytes.
TEST(DropBehind, AsksForAllButTheLastBytesAndAgainForTheLatest) {
  struct TCase {
    const char* Name;
    std::uint64_t Start;
    std::vector<std::uint64_t> Writes;  // repeated until Total
    std::uint64_t Total;
  };
  const TCase Cases[] = {
      {"one device buffer's text at a time", 0, {7 * MiB + 12345}, 1200 * MiB},
      {"after an existing file's end", 12345, {MiB}, 300 * MiB},
      {"lines one by one", 0, {55, 56, 57}, 60 * MiB},
      {"one huge write", 0, {500 * MiB}, 500 * MiB},
      {"less than is kept", 0, {MiB}, TDropBehind::KeptBytes},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDropBehind Drop(C.Start);
    std::uint64_t End = C.Start, Covered = C.Start;
    std::vector<TByteRange> Asked;
    for (std::size_t K = 0; End - C.Start < C.Total; ++K) {
      // The last write is cut so that End stops exactly at Start plus Total.
      End += std::min(C.Writes[K % C.Writes.size()], C.Total - (End - C.Start));
      const auto Range = Drop.Written(End);
      if (!Range) {
        ASSERT_LT(End, Covered + TDropBehind::KeptBytes + TDropBehind::StepBytes) << "nothing asked for too long";
        continue;
      }
      ASSERT_GE(Range->Begin, C.Start);
      ASSERT_LE(Range->Begin, Covered) << "a gap";
      ASSERT_LT(Covered, Range->End);
      ASSERT_LE(Range->End + TDropBehind::KeptBytes, End) << "a recent byte";
      // The inner min keeps the unsigned subtraction from wrapping when Covered is smaller than
      // AgainBytes.
      ASSERT_LE(Range->Begin, std::max(C.Start, Covered - std::min(Covered, TDropBehind::AgainBytes)))
          << "the latest not asked again";
      Covered = Range->End;
      Asked.push_back(*Range);
    }
    if (C.Total < TDropBehind::KeptBytes + TDropBehind::StepBytes)
      EXPECT_TRUE(Asked.empty());
    else
      EXPECT_GE(Covered + TDropBehind::KeptBytes + TDropBehind::StepBytes, End);
  }
}
