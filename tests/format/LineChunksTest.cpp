/*
 * Checks that a stretch of a file, read in chunks of a given size, comes back as whole lines, with
 * the bytes after the last line end told apart. TTextFile stands in for the file and can be cut
 * short. ReadAll runs the chunks to their end and gathers lines and leftovers in a TRead, which
 * the tests compare with the text.
 */
#include "format/LineChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file of Text that reads at most Limit bytes (it shrank to them).
struct TTextFile {
  std::string Text;
  std::size_t Limit = std::string::npos;
  // Returns fewer bytes than asked near the end and 0 from there on. The end is the smaller of the
  // text's size and Limit, so a Limit below the text's size acts as a file that shrank after its
  // End was taken.
  std::size_t ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) const {
    const std::size_t Size = std::min(Text.size(), Limit);
    if (Offset >= Size) return 0;
    Count = std::min<std::size_t>(Count, Size - Offset);
    std::memcpy(Buffer, Text.data() + Offset, Count);
    return Count;
  }
};

struct TRead {
  std::vector<std::string> Chunks;  // each chunk's whole lines
  std::string Lines;                // all of them, checked against their offsets
  std::size_t Carried = 0;
  std::uint64_t CarriedOffset = 0;
  bool WithoutEnd = false;
};

TRead ReadAll(const TTextFile& File, std::uint64_t Begin, std::uint64_t End, std::size_t ChunkBytes,
              std::size_t FirstBytes = 0) {
  TLineChunks Chunks(Begin, End, ChunkBytes, FirstBytes);
  TRead R;
  while (Chunks.Next(File)) {
    const std::string Lines(std::as_const(Chunks).Begin(), Chunks.End());
    EXPECT_EQ(File.Text.substr(Chunks.Offset(), Lines.size()), Lines);
    R.Chunks.push_back(Lines);
    R.Lines += Lines;
  }
  // Read once Next has returned false, so these describe what was left after the last chunk.
  R.Carried = Chunks.Carried();
  R.CarriedOffset = Chunks.CarriedOffset();
  R.WithoutEnd = Chunks.LineWithoutEnd();
  return R;
}

}  // namespace

TEST(LineChunks, EveryWholeLineIsHandedOnOnceWhereverTheChunksCut) {
  const std::string Text = "1,a\n22,bb\n333,ccc\n4444,dddd\n";
  // From one byte to more than the whole text, so cuts fall inside lines and on their ends. A
  // chunk may complete no line, hence the empty ones allowed below.
  for (std::size_t ChunkBytes = 1; ChunkBytes <= Text.size() + 1; ++ChunkBytes) {
    const TRead R = ReadAll({Text}, 0, Text.size(), ChunkBytes);
    EXPECT_EQ(R.Lines, Text) << ChunkBytes;
    EXPECT_FALSE(R.WithoutEnd) << ChunkBytes;
    for (const std::string& Chunk : R.Chunks) EXPECT_TRUE(Chunk.empty() || Chunk.back() == '\n') << ChunkBytes;
  }
}

TEST(LineChunks, ReadsGrowFromTheFirstSizeToTheChunkSize) {
  std::string Text;
  // Each line is 8 bytes, so reads of 8, 16 and 32 bytes end on line ends and nothing carried
  // blurs the sizes.
  for (int K = 0; K < 40; ++K) Text += "12345,6\n";
  const TRead R = ReadAll({Text}, 0, Text.size(), 64, 8);
  ASSERT_GE(R.Chunks.size(), 3u);
  EXPECT_EQ(R.Chunks[0], "12345,6\n");  // 8 bytes
  EXPECT_EQ(R.Chunks[1].size(), 16u);
  EXPECT_EQ(R.Chunks[2].size(), 32u);
  EXPECT_EQ(R.Lines, Text);
}

TEST(LineChunks, WhatFollowsTheLastLineEndIsCarriedAndTold) {
  const std::string Good = "1,a\n2,b\n";
  const struct {
    const char* Name;
    TTextFile File;
    std::uint64_t Begin;
    std::size_t Carried;
    // A start inside a line is taken as it is: from 2 the first line is "a". In the shrunk file
    // only "3," of the last line can be read, and as the stretch's end was not reached, that is no
    // line without an end.
    bool WithoutEnd;
  } Cases[] = {
      {"stretch ends in a line", {Good + "3,c"}, 0, 3, true},
      {"stretch starts inside", {Good}, 2, 0, false},
      {"file shrank under a line", {Good + "3,c\n", Good.size() + 2}, 0, 2, false},
      {"line too long", {Good + std::string(LineToleranceBytes + 1, 'x') + "\n"}, 0, LineToleranceBytes + 1, true},
  };
  for (const auto& C : Cases) {
    const TRead R = ReadAll(C.File, C.Begin, C.File.Text.size(), 5);
    EXPECT_EQ(R.Carried, C.Carried) << C.Name;
    EXPECT_EQ(R.WithoutEnd, C.WithoutEnd) << C.Name;
    // The carry begins where the lines handed on stop, so both together cover what was read
    // without a hole.
    EXPECT_EQ(R.Lines, C.File.Text.substr(C.Begin, R.CarriedOffset - C.Begin)) << C.Name;
  }
}

TEST(LineChunks, ALineAsLongAsTheToleranceStillReads) {
  // The line end counts: LineToleranceBytes - 1 letters and the '\n' make exactly the tolerance.
  const std::string Text = "1,a\n" + std::string(LineToleranceBytes - 1, 'y') + "\n2,b\n";
  const TRead R = ReadAll({Text}, 0, Text.size(), 7);
  EXPECT_EQ(R.Lines, Text);
  EXPECT_FALSE(R.WithoutEnd);
}
