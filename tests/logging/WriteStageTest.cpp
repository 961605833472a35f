/*
 * Drives the write stage with plain and aligned texts and compares the file, byte for byte, with
 * what was appended. The first test runs lists of steps through Take, which keeps the expected
 * text in step with the stage, and looks at the file after each flush. The second fills a
 * simulated disk at chosen lengths and checks that WholeEnd, given the position where writing
 * stopped, yields the size to cut the file to. The cut itself is left to the stage's caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "logging/Exceptions.h"
#include "logging/WriteStage.h"
#include "support/TempDir.h"
#include "support/WriteHook.h"

namespace {
constexpr std::size_t Block = DirectWriteAlignment;

// Whole CR LF lines of about Bytes bytes, numbered from First, so that every byte's
// place shows.
std::string Lines(std::size_t Bytes, std::size_t First = 0) {
  std::string Text;
  // The size is tested before a line is added, so the text can run past Bytes by part of a line:
  // Lines(70) gives 78 bytes.
  for (std::size_t N = First; Text.size() < Bytes; ++N)
    Text += std::to_string(N) + ",0.5," + std::to_string(N * 7) + "\r\n";
  return Text;
}

TAlignedText Aligned(const std::string& Text, std::size_t Lead) {
  TAlignedText Out(Lead, Text.size());
  std::memcpy(Out.data(), Text.data(), Text.size());
  Out.SetSize(Text.size());
  return Out;
}

// One step of a writer: append a plain text, append an aligned one (whose lead is
// where it starts in its block, or one off), or flush.
struct TStep {
  enum { Plain, Aligned, AlignedOff, Flush } Kind;
  std::size_t Bytes = 0;
};

void Take(TWriteStage& Stage, const TStep& Step, std::string& Appended) {
  // A flush adds no text, so Appended stays as it is.
  if (Step.Kind == TStep::Flush) return Stage.Flush();
  // Numbering from the bytes appended so far makes the texts of successive steps differ, so a
  // lost, repeated or swapped one shows up in the comparison.
  const std::string Text = Lines(Step.Bytes, Appended.size());
  if (Step.Kind == TStep::Plain) {
    Stage.Append(Text.data(), Text.size());
  } else {
    // The comparison adds 1 for AlignedOff. After a plain step of 70, which appends 78 bytes, the
    // leads are 78 % Block and 79 % Block; the second no longer matches the text's place in the
    // file.
    const std::size_t Lead = (Appended.size() + (Step.Kind == TStep::AlignedOff)) % Block;
    Stage.Append(Aligned(Text, Lead));
  }
  Appended += Text;
}
}  // namespace

TEST(WriteStage, AFlushPutsAllThatWasAppendedIntoTheFile) {
  using S = TStep;
  const std::size_t Big = TWriteStage::StageBytes + 5000;
  struct Case {
    const char* Name;
    std::vector<TStep> Steps;
  };
  const Case Cases[] = {
      {"short texts, each flushed",
       {{S::Plain, 100}, {S::Flush}, {S::Plain, 200}, {S::Flush}, {S::Plain, 3000}, {S::Flush}}},
      {"texts across blocks, flushed once", {{S::Plain, 5000}, {S::Plain, 7000}, {S::Flush}}},
      {"a text longer than the stage", {{S::Plain, 50}, {S::Plain, Big}, {S::Flush}}},
      {"flushes with nothing between", {{S::Flush}, {S::Plain, 9000}, {S::Flush}, {S::Flush}}},
      {"aligned texts behind a partial block",
       {{S::Plain, 70}, {S::Flush}, {S::Aligned, 10000}, {S::Flush}, {S::Aligned, 3 * Block}, {S::Flush}}},
      {"aligned texts one after another", {{S::Aligned, 6000}, {S::Aligned, 9000}, {S::Aligned, Big}, {S::Flush}}},
      {"aligned texts with another lead", {{S::Plain, 70}, {S::Flush}, {S::AlignedOff, 10000}, {S::Flush}}},
      {"an aligned text shorter than a block", {{S::Plain, 70}, {S::Flush}, {S::Aligned, 100}, {S::Flush}}},
  };
  for (const bool Direct : {true, false})
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (Direct ? ", past the cache" : ", through the cache"));
      TTempDir Dir;
      const std::string Name = Dir / "Log.csv";
      TLogStream Stream(Name, fmLogFile);
      TWriteStage Stage(Stream, 0, Direct, 0);
      std::string Appended;
      for (const TStep& Step : C.Steps) {
        Take(Stage, Step, Appended);
        // Between flushes the stage may still hold bytes back, so the file is compared after a
        // flush only.
        if (Step.Kind != TStep::Flush) continue;
        EXPECT_EQ(Stage.InFile(), Appended.size());
        ASSERT_EQ(ReadFile(Name), Appended);
      }
    }
}

TEST(WriteStage, AFailedWriteEndsTheFileOnItsLastWholeLineOrRecord) {
  const std::string Body = Lines(5 * Block, 1000);
  // A head line that puts the CR of Body's last line end but one at the end of the
  // last whole block, its LF in the partial block.
  const std::size_t Cr = Body.rfind("\r\n", Body.size() - 3);
  // Head and Cr + 1 must add up to a multiple of Block. With a Block of 4096, Cr is 20465 and
  // HeadBytes 4096 - 20466 % 4096 = 14, which puts the CR at byte 20479 and its LF at 20480.
  std::size_t HeadBytes = Block - (Cr + 1) % Block;
  // Head needs at least one 'h' before its CR LF, and HeadBytes - 2 would wrap around for 1; a
  // whole Block more leaves the alignment as it was.
  if (HeadBytes < 3) HeadBytes += Block;
  const std::string Head = std::string(HeadBytes - 2, 'h') + "\r\n";
  const std::string All = Head + Body;
  const std::size_t TailStart = All.size() / Block * Block;
  ASSERT_EQ(All.substr(TailStart - 1, 2), "\r\n");
  struct Case {
    const char* Name;
    std::size_t Limit;  // the disk is full once the file is this long
  };
  const Case Cases[] = {
      {"within the first block", 1000},
      {"on a block's end", 2 * Block},
      {"within a later block", 3 * Block + 77},
      {"within the last, partial block", All.size() - 1},
      {"between a CR that went and its LF", TailStart},
      {"on an LF whose CR went before", TailStart + 1},
  };
  for (const std::size_t RecordBytes : {std::size_t{0}, std::size_t{8}})
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (RecordBytes ? ", records" : ", lines"));
      TTempDir Dir;
      const std::string Name = Dir / "Log.csv";
      TWriteHook Hook([&](TFileHandle Handle, const void* Buffer, std::size_t Count) {
        const std::uint64_t At = FileSeek(Handle, 0, TSeekOrigin::Current);
        // A write that crosses the limit is cut short by the line below and succeeds; the error
        // comes with the next one, so the stage has to carry on after a short write to meet it.
        if (At >= C.Limit) return TWriteResult{TWriteStatus::Failed, 0, ENOSPC};
        return SystemWrite(Handle, Buffer, std::min<std::uint64_t>(Count, C.Limit - At));
      });
      TLogStream Stream(Name, fmLogFile);
      TWriteStage Stage(Stream, 0, true, RecordBytes);
      Stage.Append(Head.data(), Head.size());
      // Outside EXPECT_THROW, so Head has to fit below the smallest Limit. The flush leaves the
      // file ending inside a block, and Body follows from there.
      Stage.Flush();
      const TAlignedText Text = Aligned(Body, Head.size());
      // Append may write already or leave it to Flush, so a throw from either one counts.
      EXPECT_THROW(
          {
            Stage.Append(Text);
            Stage.Flush();
          },
          EWriteError);
      Stream.SetSize(Stage.WholeEnd(Stream.Position()));
      // A line counts if its LF lies below Limit, so its CR is at Limit - 2 or before. At
      // TailStart the CR is one byte too late and the line before ends the file; at TailStart + 1
      // it is found and End equals Limit. Records of 8 just round Limit down.
      const std::size_t End = RecordBytes ? C.Limit / RecordBytes * RecordBytes : All.rfind("\r\n", C.Limit - 2) + 2;
      EXPECT_EQ(ReadFile(Name), All.substr(0, End));
    }
}
