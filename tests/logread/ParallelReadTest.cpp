// The log read in parts on several threads against the single pass: cuts that land
// anywhere in a line (on its CR, its LF, its first byte), more parts than lines, a
// partial last line, a bad line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "logread/Envelope.h"
#include "logread/EnvelopeChecks.h"
#include "logread/LogFile.h"
#include "logread/LogReader.h"
#include "logread/LogStreams.h"

namespace {

struct TRead {
  TReadLogResult Result;
  TEnvelopeSnapshot Snapshot;
};

TRead Read(const std::string& Path, unsigned Threads) {
  TEnvelope Envelope;
  TReadLogOptions Options;
  Options.Envelope = &Envelope;
  Options.Threads = Threads;
  Options.MinPartBytes = 1;  // however small the log
  TRead R{ReadLog(Path, Options), {}};
  R.Snapshot = Envelope.Snapshot();
  return R;
}

// Everything alike but the last bits of the means.
void ExpectSameRead(const TRead& Single, const TRead& Parts) {
  EXPECT_EQ(Single.Result.Bytes, Parts.Result.Bytes);
  EXPECT_EQ(Single.Result.Cancelled, Parts.Result.Cancelled);
  const TLogSummary &A = Single.Result.Summary, &B = Parts.Result.Summary;
  EXPECT_EQ(A.Records, B.Records);
  EXPECT_EQ(A.FirstUs, B.FirstUs);
  EXPECT_EQ(A.LastUs, B.LastUs);
  EXPECT_EQ(A.Gaps, B.Gaps);
  EXPECT_EQ(A.LargestGapUs, B.LargestGapUs);
  EXPECT_EQ(A.Simultaneous, B.Simultaneous);
  for (std::size_t L = 0; L < LaneCount; ++L) {
    EXPECT_EQ(A.Lanes[L].Min, B.Lanes[L].Min) << LaneNames[L];
    EXPECT_EQ(A.Lanes[L].Max, B.Lanes[L].Max) << LaneNames[L];
    EXPECT_NEAR(A.Lanes[L].Mean, B.Lanes[L].Mean, 1e-12 * std::abs(A.Lanes[L].Mean)) << LaneNames[L];
  }
  EXPECT_EQ(Single.Snapshot.Shift, Parts.Snapshot.Shift);
  ASSERT_EQ(Single.Snapshot.Buckets.size(), Parts.Snapshot.Buckets.size());
  for (std::size_t I = 0; I < Single.Snapshot.Buckets.size(); ++I)
    ExpectSameBucket(Single.Snapshot.Buckets[I], Parts.Snapshot.Buckets[I], I);
}

class ParallelRead : public ::testing::Test {
 protected:
  // 300 lines with gaps (one where a part may start) and lines with the ninth field.
  void SetUp() override { Text = ReplayLog(Path(), RandomStream(300, 1000, 3, {{17, 9}, {150, 40}, {299, 2}})); }
  std::string Path() const { return Dir / "log.csv"; }

  TTempDir Dir;
  std::string Text;
};

TEST_F(ParallelRead, EveryCountOfPartsReadsAsOnePass) {
  const TRead Single = Read(Path(), 1);
  ASSERT_EQ(Single.Result.Summary.Records, 300u);
  ASSERT_GT(Single.Result.Summary.Simultaneous, 0u);
  // From two parts to more than the lines, the cuts fall on every kind of byte.
  for (unsigned Threads = 2; Threads <= 320; Threads += Threads < 64 ? 1 : 64) {
    SCOPED_TRACE(std::to_string(Threads) + " parts");
    ExpectSameRead(Single, Read(Path(), Threads));
  }
}

TEST_F(ParallelRead, APartialLastLineIsLeftAsByOnePass) {
  WriteFile(Path(), Text + "123456,0.5,0.2");
  const TRead Single = Read(Path(), 1);
  EXPECT_EQ(Single.Result.Bytes, Text.size());
  for (unsigned Threads : {2u, 3u, 7u, 299u}) ExpectSameRead(Single, Read(Path(), Threads));
}

TEST_F(ParallelRead, ABadLineIsReportedWithItsNumber) {
  const std::vector<TCsvLine> Lines = CsvLines(Text);
  std::string Broken = Text;
  Broken[Lines[211].Offset + 2] = 'x';  // line 213, counting the header
  WriteFile(Path(), Broken);
  for (unsigned Threads : {1u, 2u, 5u, 64u}) {
    try {
      Read(Path(), Threads);
      ADD_FAILURE() << Threads << " threads: no error";
    } catch (const ELogFormatError& E) {
      EXPECT_NE(std::string(E.what()).find("log.csv: line 213: "), std::string::npos) << E.what();
    }
  }
}

TEST_F(ParallelRead, CancelledBeforeItStarts) {
  std::atomic<bool> Cancel{true};
  TReadLogOptions Options;
  Options.Threads = 4;
  Options.MinPartBytes = 1;
  Options.Cancel = &Cancel;
  const TReadLogResult Result = ReadLog(Path(), Options);
  EXPECT_TRUE(Result.Cancelled);
  EXPECT_EQ(Result.Summary.Records, 0u);
}

}  // namespace
