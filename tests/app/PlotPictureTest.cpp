#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <optional>

#include "app/PlotPicture.h"
#include "logread/EnvelopeBuilder.h"

namespace {
// Past the envelope's 2^18 one-microsecond buckets: they widen on the way, and
// the columns already painted change at their borders.
constexpr std::uint32_t Duration = 400000;
// A/D 1 jumps here, so the visible scale changes and the picture is painted whole.
constexpr std::uint32_t JumpUs = 300000;
constexpr int Columns = 500;

TLogRecord RecordAt(std::uint32_t T) {
  TLogRecord R;
  R.TimeUs = T;
  R.Volts[0] = 2.5 + 2 * std::sin(T / 3000.0);
  R.Volts[1] = (T % 4000) / 4000.0 + (T >= JumpUs ? 3 : 0);
  R.Quad = static_cast<std::int32_t>(std::lround(40 * std::sin(T / 9000.0)));
  R.Bits = static_cast<std::uint8_t>((T / 700) & 0xF);
  R.Simultaneous = T % 5003 == 0;
  return R;
}

// A live burst in pieces of Chunk records, painted after each piece as the
// burst view does, scales following what is visible.
// With a reference, a whole burst shifted in time lies under it.
class TLiveBurst {
 public:
  TLiveBurst(TShownLanes Shown, bool WithReference = false) : Layout(Size, Shown) {
    Range.SetColumns(Layout.Columns());
    Range.SetExtent(0, Duration);
    if (!WithReference) return;
    TEnvelope Shifted;
    TEnvelopeBuilder ShiftedBuilder(Shifted);
    for (std::uint32_t T = 0; T < Duration; ++T) {
      TLogRecord R = RecordAt(T + 7777);
      R.TimeUs = T;
      ShiftedBuilder.Add(R);
    }
    ShiftedBuilder.Publish();
    Reference = Shifted.Snapshot().Columns(Range.Begin(), Range.End(), static_cast<std::size_t>(Columns));
  }

  // What Picture painted again.
  QRect PaintInto(TPlotPicture& Picture) {
    const TEnvelopeSnapshot Snapshot = Envelope.Snapshot();
    const TPlotColumns Drawn = Snapshot.Columns(Range.Begin(), Range.End(), static_cast<std::size_t>(Columns));
    const TPlotColumns* Under = Reference ? &*Reference : nullptr;
    TEnvelopeBucket Reached = ReachedIn(&Drawn, nullptr, Range.Begin(), Range.End());
    Reached.Merge(ReachedIn(Under, nullptr, Range.Begin(), Range.End()));
    const TLaneScales Scales = ScalesReaching(Reached, {}, LaneScales(Snapshot.Summary));
    return Picture.Update(Layout, {Range, Scales, &Drawn, nullptr, QApplication::palette(), Scaling, Under, nullptr},
                          Size, 1, QApplication::font());
  }

  void Add(std::uint32_t From, std::uint32_t To) {
    for (std::uint32_t T = From; T < To; ++T) Builder.Add(RecordAt(T));
    Builder.Publish();
  }

  const QSize Size{TPlotLayout::Gutter + Columns + TPlotLayout::RightMargin, 420};
  const TPlotLayout Layout;
  TViewRange Range;
  TEnvelope Envelope;
  TEnvelopeBuilder Builder{Envelope};
  std::optional<TPlotColumns> Reference;
  TLaneScaling Scaling;
};

// The live view paints only the columns that changed; what it ends with is the
// whole paint of the same burst, pixel for pixel, whatever the pieces.
TEST(PlotPicture, PaintedPieceByPieceItIsTheWholePaintPixelForPixel) {
  TShownLanes NoADC1 = AllLanes();
  NoADC1.reset(static_cast<std::size_t>(TLane::ADC1));
  const struct {
    std::uint32_t Chunk;
    TShownLanes Shown;
    bool Reference = false;
  } Cases[] = {{2503, AllLanes()}, {4096, NoADC1}, {20000, AllLanes()}, {120001, AllLanes()}, {2503, AllLanes(), true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE("pieces of " + std::to_string(C.Chunk) + " records, lanes " + C.Shown.to_string() +
                 (C.Reference ? ", over a reference" : ""));
    TLiveBurst Burst(C.Shown, C.Reference);
    TPlotPicture Live;
    int Partial = 0, Unchanged = 0;
    for (std::uint32_t T = 0; T < Duration; T += C.Chunk) {
      Burst.Add(T, std::min(Duration, T + C.Chunk));
      const QRect Painted = Burst.PaintInto(Live);
      Partial += !Painted.isEmpty() && Painted.left() > Burst.Layout.Plot.left();
      Unchanged += Burst.PaintInto(Live).isEmpty();
    }
    TPlotPicture Whole;
    EXPECT_EQ(Burst.PaintInto(Whole), QRect(QPoint(), Burst.Size));
    ASSERT_EQ(Live.Image().size(), Whole.Image().size());
    int Differing = 0;
    for (int Y = 0; Y < Whole.Image().height(); ++Y)
      for (int X = 0; X < Whole.Image().width(); ++X) Differing += Live.Image().pixel(X, Y) != Whole.Image().pixel(X, Y);
    EXPECT_EQ(Differing, 0);
    // The pieces were mostly added, not painted whole; nothing new, nothing painted.
    EXPECT_GE(Partial, static_cast<int>(Duration / C.Chunk) / 2);
    EXPECT_EQ(Unchanged, static_cast<int>((Duration + C.Chunk - 1) / C.Chunk));
  }
}
// Other units label every lane's scale anew: the picture is painted whole.
TEST(PlotPicture, OtherUnitsPaintItWhole) {
  TLiveBurst Burst(AllLanes());
  Burst.Add(0, Duration);
  TPlotPicture Picture;
  Burst.PaintInto(Picture);
  EXPECT_TRUE(Burst.PaintInto(Picture).isEmpty());
  Burst.Scaling.Analog[1] = {10, 0, "bar"};
  EXPECT_EQ(Burst.PaintInto(Picture), QRect(QPoint(), Burst.Size));
  EXPECT_TRUE(Burst.PaintInto(Picture).isEmpty());
}
}  // namespace
