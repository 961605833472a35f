#include <gtest/gtest.h>

#include <cmath>

#include "view/ViewContent.h"
#include "logread/EnvelopeBuilder.h"

namespace {
constexpr std::uint32_t Shift = 4;  // 16 µs buckets
constexpr std::uint32_t Records = 1600;

// An envelope of records 0 .. LastUs, one a microsecond.
std::shared_ptr<const TEnvelopeSnapshot> Snapshot(std::uint32_t LastUs = Records - 1) {
  auto S = std::make_shared<TEnvelopeSnapshot>();
  S->Shift = Shift;
  S->Version = LastUs;  // a growing envelope's version grows with it
  TEnvelopeBucket B;
  B.Records = 1u << Shift;
  B.VoltsMin[0] = B.VoltsMax[0] = B.VoltsMin[1] = B.VoltsMax[1] = 0.5f;
  B.QuadMin = B.QuadMax = 0;
  B.BitsAnd = B.BitsOr = 4;
  S->Buckets.assign((LastUs >> Shift) + 1, B);
  S->Summary.Records = LastUs + 1;
  S->Summary.LastUs = LastUs;
  return S;
}

std::vector<TLogRecord> RecordsOf(const TDetailRequest& R, std::uint32_t LastUs = Records - 1) {
  std::vector<TLogRecord> Out;
  for (std::uint32_t T = R.FirstUs; T <= std::min(R.LastUs, LastUs); ++T) Out.push_back({T, {0.5, 0.5}, 0, 4, false});
  return Out;
}

TViewRange Range(double Begin, double End, int Columns = 100) {
  TViewRange R;
  R.SetColumns(Columns);
  R.SetExtent(0, Records);
  R.ZoomToColumns(R.ColumnAt(Begin), R.ColumnAt(End));
  return R;
}

TEST(ViewContent, TheEnvelopeServesWhileItsBucketsAreNoWiderThanAColumn) {
  TViewContent C;
  C.SetSnapshot(Snapshot(), false);
  const TViewRange Whole = Range(0, Records);  // 16 µs a column
  EXPECT_FALSE(C.TakeDetailRequest(Whole));
  const TDrawing D = C.Prepare(Whole);
  ASSERT_NE(D.Columns, nullptr);
  EXPECT_EQ(D.Columns->size(), 100u);
  EXPECT_EQ(D.Columns->at(99).Records, 16u);
}

TEST(ViewContent, BelowTheEnvelopesResolutionTheLogsRecordsAreRead) {
  const struct {
    double Begin, End;
    bool Records;  // few enough to draw one by one in 100 columns
  } Cases[] = {{400, 800, false}, {400, 440, true}};
  for (const auto& Case : Cases) {
    TViewContent C;
    C.SetSnapshot(Snapshot(), false);
    const TViewRange R = Range(Case.Begin, Case.End);
    const std::optional<TDetailRequest> Request = C.TakeDetailRequest(R);
    ASSERT_TRUE(Request) << Case.Begin;
    EXPECT_LE(Request->FirstUs, Case.Begin);
    EXPECT_GE(Request->LastUs + 1, Case.End);
    EXPECT_FALSE(C.TakeDetailRequest(R)) << "one read at a time";
    EXPECT_NE(C.Prepare(R).Columns, nullptr) << "the envelope stands in meanwhile";
    C.SetDetail(*Request, RecordsOf(*Request), true);
    EXPECT_FALSE(C.TakeDetailRequest(R));
    const TDrawing D = C.Prepare(R);
    EXPECT_EQ(D.Records != nullptr, Case.Records) << Case.Begin;
    if (D.Columns) {
      EXPECT_EQ(D.Columns->at(0).Records, 4u);  // 4 µs a column, from the records
    }
  }
}

// Whatever was read around the range, the records drawn are those in it and,
// on either side, the one that carries the steps out to the edge.
TEST(ViewContent, ZoomedInOnlyTheRangesRecordsAreDrawn) {
  TViewContent C;
  C.SetSnapshot(Snapshot(), false);
  const TDetailRequest Whole{0, Records - 1};
  C.SetDetail(Whole, RecordsOf(Whole), true);
  const TViewRange R = Range(400.5, 440.5);
  const TDrawing D = C.Prepare(R);
  ASSERT_NE(D.Records, nullptr);
  ASSERT_EQ(D.Records->size(), 42u);
  EXPECT_EQ(D.Records->front().TimeUs, 400u);
  EXPECT_EQ(D.Records->back().TimeUs, 441u);
  ASSERT_NE(D.RecordVelocity, nullptr);
  EXPECT_EQ(D.RecordVelocity->size(), D.Records->size());
}

TEST(ViewContent, AGrowingLogIsReadAgainWhereItHadNoRecordsYet) {
  TViewContent C;
  C.SetSnapshot(Snapshot(1000), true);
  const TViewRange R = Range(980, 1020);
  const TDetailRequest First = *C.TakeDetailRequest(R);
  C.SetDetail(First, RecordsOf(First, 1000), true);
  EXPECT_FALSE(C.TakeDetailRequest(R)) << "nothing new was logged";
  C.SetSnapshot(Snapshot(1100), true);
  const std::optional<TDetailRequest> Again = C.TakeDetailRequest(R);
  ASSERT_TRUE(Again);
  C.SetDetail(*Again, RecordsOf(*Again, 1100), true);
  C.SetSnapshot(Snapshot(1200), true);
  EXPECT_FALSE(C.TakeDetailRequest(R)) << "the range was read whole";
}

// The view refreshes one snapshot in place: a read that the envelope overtook
// while it ran is read again, even though the snapshot is the same object.
TEST(ViewContent, ARefreshedSnapshotOvertakingAReadHasItReadAgain) {
  TViewContent C;
  auto Growing = std::const_pointer_cast<TEnvelopeSnapshot>(Snapshot(1000));
  C.SetSnapshot(Growing, true);
  const TViewRange R = Range(980, 1020);
  const TDetailRequest First = *C.TakeDetailRequest(R);
  *Growing = *Snapshot(1100);
  C.SetSnapshot(Growing, true);
  C.SetDetail(First, RecordsOf(First, 1000), true);
  EXPECT_TRUE(C.TakeDetailRequest(R)) << "records came after the read began";
}
// Zoomed in to records, the velocity lane is exact, from records read a window
// before the first one shown; a wider window reads further back.
TEST(ViewContent, ZoomedInTheVelocityIsExactFromAWindowBefore) {
  TViewContent C;
  C.SetSnapshot(Snapshot(), false);
  TLaneScaling Scaling;
  Scaling.VelocityWindowUs = 100;
  Scaling.CountsPerRev = 1000;
  C.SetScaling(Scaling);
  const TViewRange R = Range(400, 440);
  const std::optional<TDetailRequest> Request = C.TakeDetailRequest(R);
  ASSERT_TRUE(Request);
  EXPECT_LE(Request->FirstUs + 100.0, R.Begin());
  std::vector<TLogRecord> Read = RecordsOf(*Request);
  for (TLogRecord& Record : Read) Record.Quad = static_cast<std::int32_t>(Record.TimeUs / 4);  // 250,000 counts/s
  C.SetDetail(*Request, Read, true);
  const TDrawing D = C.Prepare(R);
  ASSERT_NE(D.Records, nullptr);
  ASSERT_NE(D.RecordVelocity, nullptr);
  ASSERT_EQ(D.RecordVelocity->size(), D.Records->size());
  EXPECT_EQ(250000, D.VelocityReached.Min);
  EXPECT_EQ(250000, D.VelocityReached.Max);
  EXPECT_NE(C.HoverText(R, 50).find("Velocity 250 kcounts/s (15000 rev/min)"), std::string::npos) << C.HoverText(R, 50);

  Scaling.VelocityWindowUs = 1000;
  C.SetScaling(Scaling);
  const std::optional<TDetailRequest> Again = C.TakeDetailRequest(R);
  ASSERT_TRUE(Again) << "the records read do not reach a window back";
  EXPECT_EQ(0u, Again->FirstUs);
}

// A live burst's frames, each after a poll brought new records, the window changed
// at one of them: the lanes drawn and the velocity's span over the whole burst are
// those computed afresh.
TEST(ViewContent, ALiveBurstsFramesDrawWhatTheWholeComputationGives) {
  TEnvelope Envelope;
  Envelope.ExpectLastTime(1u << 16, 512);  // 256 µs buckets
  const auto S = std::make_shared<TEnvelopeSnapshot>();
  TViewContent C;
  TViewRange R;
  R.SetColumns(100);
  R.SetExtent(0, 40000);
  TLaneScaling Scaling;
  std::uint32_t NextUs = 0;
  for (const auto& [UntilUs, WindowUs] :
       {std::pair{3000u, 1000u}, {3100u, 1000u}, {9000u, 1000u}, {9050u, 300u}, {20000u, 300u}}) {
    TEnvelopeBuilder Builder(Envelope);
    for (; NextUs < UntilUs; ++NextUs) {
      const auto Quad = static_cast<std::int32_t>(std::lround(2000 * std::sin(NextUs * 3e-4)));
      Builder.Add({NextUs, {0.5, std::sin(NextUs * 1e-3)}, Quad, 4, false});
    }
    Builder.Publish();
    Envelope.Refresh(*S);
    C.SetSnapshot(S, true);
    Scaling.VelocityWindowUs = WindowUs;
    C.SetScaling(Scaling);
    SCOPED_TRACE("up to " + std::to_string(UntilUs) + " µs");
    const TDrawing D = C.Prepare(R);
    ASSERT_NE(D.Columns, nullptr);
    EXPECT_TRUE(S->Columns(R.Begin(), R.End(), 100) == *D.Columns);
    EXPECT_TRUE(VelocityColumns(*S, WindowUs, R.Begin(), R.End(), 100) == *D.Velocity);
    EXPECT_EQ(VelocityColumns(*S, WindowUs, S->Summary.FirstUs, S->Summary.LastUs + 1.0, 1)[0], C.WholeVelocity());
  }
}
}  // namespace
