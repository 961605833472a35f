// The lanes' scale ends and the hover in the user's units.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "view/LaneValueText.h"
#include "view/ViewContent.h"

namespace {
// A/D 0: 0.1 V = 1 bar; A/D 1: -2 × volts + 1 "mm"; 1000 counts a revolution.
TLaneScaling Bench() {
  TLaneScaling S;
  S.Analog[0] = {10, 0, "bar"};
  S.Analog[1] = {-2, 1, "mm"};
  S.CountsPerRev = 1000;
  return S;
}

// A lane's text from two figures: a scale end's value and the span of the scale, or
// the least and the greatest value under the hover.
struct TTextCase {
  TLane Lane;
  double First, Second;
  TLaneScaling Scaling;
  std::string Text;
};

template <class TText>
void ExpectTexts(TText Text, std::span<const TTextCase> Cases) {
  for (const TTextCase& C : Cases) EXPECT_EQ(C.Text, Text(C.Lane, C.First, C.Second, C.Scaling)) << C.Text;
}

TEST(LaneValueText, ScaleEndsInTheLanesUnits) {
  const TTextCase Cases[] = {
      // Unscaled: volts in engineering units, rounded as the span needs; counts whole.
      {TLane::ADC0, 2.5, 5, {}, "2.5 V"},
      {TLane::ADC0, 0.9, 0.8, {}, "900 mV"},
      {TLane::ADC0, -0.04996, 0.8, {}, "-50 mV"},
      {TLane::ADC0, 0.8712, 0.0006, {}, "871.2 mV"},
      {TLane::ADC0, 0.87061, 0.0006, {}, "870.61 mV"},
      {TLane::ADC0, 0.000012, 0.00002, {}, "12 \u00B5V"},
      {TLane::Quad, 1499.6, 3000, {}, "1500"},
      // Scaled: the unit of the user's own takes no prefix.
      {TLane::ADC0, 2.5, 5, Bench(), "25 bar"},
      {TLane::ADC0, 0.87123, 0.0006, Bench(), "8.7123 bar"},
      {TLane::ADC1, 2.5, 5, Bench(), "-4 mm"},
      // Revolutions on a line of their own, as fine as the span needs.
      {TLane::Quad, 1500, 3000, Bench(), "1500\n1.5 rev"},
      {TLane::Quad, -250, 20, Bench(), "-250\n-0.25 rev"},
  };
  ExpectTexts(AxisText, Cases);
  // The velocity's with a prefix, its unit beside the lane's name as every lane's.
  EXPECT_EQ("17.9846 k", VelocityAxisText(17984.6, 5));
  EXPECT_EQ("-1.2 M", VelocityAxisText(-1.2e6, 3e6));
  const std::vector<std::string> Units = {"bar", "mm", "counts", "", "", "", "", "counts/s"};
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane) EXPECT_EQ(Units[Lane], LaneUnit(Lane, Bench())) << Lane;
}

TEST(LaneValueText, HoverValuesInTheLanesUnits) {
  const TTextCase Cases[] = {
      {TLane::ADC0, 1.25, 1.25, {}, "1.25 V"},
      {TLane::ADC0, 0.0007224213, 0.0007224213, {}, "722.421 \u00B5V"},
      {TLane::ADC0, -0.25, 1.25, {}, "-250 mV to 1.25 V"},
      {TLane::ADC0, 1.25, 1.25, Bench(), "12.5 bar"},
      // A negative gain turns the minimum into the maximum.
      {TLane::ADC1, 0.25, 1.25, Bench(), "-1.5 mm to 0.5 mm"},
      {TLane::Quad, 150, 150, {}, "150 counts"},
      {TLane::Quad, 150, 150, Bench(), "150 counts (0.15 rev)"},
      {TLane::Quad, -5, 1200, Bench(), "-5 to 1200 counts (-0.005 to 1.2 rev)"},
      {TLane::D2, 0, 1, Bench(), "0 to 1"},
  };
  ExpectTexts(HoverSpanText, Cases);
}

// The hover line of the view, over records and over envelope columns.
TEST(LaneValueText, TheHoverShowsTheScaledValues) {
  auto Snapshot = std::make_shared<TEnvelopeSnapshot>();
  Snapshot->Shift = 0;
  TEnvelopeBucket B;
  B.Records = 1;
  B.VoltsMin[0] = B.VoltsMax[0] = 0.5f;
  B.VoltsMin[1] = 0.25f;
  B.VoltsMax[1] = 0.5f;
  B.QuadMin = B.QuadMax = 2500;
  Snapshot->Buckets.assign(1000, B);
  Snapshot->Summary.Records = 1000;
  Snapshot->Summary.LastUs = 999;
  TViewRange Range;
  Range.SetColumns(1000);
  Range.SetExtent(0, 1000);
  TViewContent Columns;
  Columns.SetScaling(Bench());
  Columns.SetSnapshot(Snapshot, false);
  Columns.Prepare(Range);
  const std::string Text = Columns.HoverText(Range, 10);
  EXPECT_NE(Text.find("A/D 0 5 bar"), std::string::npos) << Text;
  EXPECT_NE(Text.find("A/D 1 0 mm to 0.5 mm"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Quad 2500 counts (2.5 rev)"), std::string::npos) << Text;

  // Zoomed in to records, read from the log.
  TViewRange Near;
  Near.SetColumns(100);
  Near.SetExtent(0, 1000);
  Near.ZoomToColumns(Near.ColumnAt(400), Near.ColumnAt(420));
  TViewContent Records;
  Records.SetScaling(Bench());
  Records.SetSnapshot(Snapshot, false);
  const std::optional<TDetailRequest> Request = Records.TakeDetailRequest(Near);
  ASSERT_TRUE(Request);
  std::vector<TLogRecord> Read;
  for (std::uint32_t T = Request->FirstUs; T <= Request->LastUs; ++T) Read.push_back({T, {0.5, 0.75}, -300, 0, false});
  Records.SetDetail(*Request, std::move(Read), true);
  ASSERT_NE(Records.Prepare(Near).Records, nullptr);
  const std::string Record = Records.HoverText(Near, 50);
  EXPECT_NE(Record.find("A/D 0 5 bar   A/D 1 -0.5 mm   Quad -300 counts (-0.3 rev)"), std::string::npos) << Record;
}
}  // namespace
