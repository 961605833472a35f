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
      for (int X = 0; X < Whole.Image().width(); ++X)
        Differing += Live.Image().pixel(X, Y) != Whole.Image().pixel(X, Y);
    EXPECT_EQ(Differing, 0);
    // The pieces were mostly added, not painted whole; nothing new, nothing painted.
    EXPECT_GE(Partial, static_cast<int>(Duration / C.Chunk) / 2);
    EXPECT_EQ(Unchanged, static_cast<int>((Duration + C.Chunk - 1) / C.Chunk));
  }
}
// The lanes paint nothing under the picture: it covers every device pixel of the
// widget, whatever the ratio splits them into.
TEST(PlotPicture, CoversTheWholeWidgetAtAnyRatio) {
  TLiveBurst Burst(AllLanes());
  Burst.Add(0, Duration);
  const TEnvelopeSnapshot Snapshot = Burst.Envelope.Snapshot();
  const TPlotColumns Drawn =
      Snapshot.Columns(Burst.Range.Begin(), Burst.Range.End(), static_cast<std::size_t>(Columns));
  for (const qreal Ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
    for (const QSize Size : {Burst.Size, Burst.Size + QSize(1, 3), Burst.Size + QSize(3, 1)}) {
      SCOPED_TRACE(std::to_string(Size.width()) + "x" + std::to_string(Size.height()) + " at " + std::to_string(Ratio));
      TPlotPicture Picture;
      Picture.Update(TPlotLayout(Size), {Burst.Range, LaneScales(Snapshot.Summary), &Drawn}, Size, Ratio,
                     QApplication::font());
      EXPECT_GE(Picture.Image().width(), Size.width() * Ratio);
      EXPECT_GE(Picture.Image().height(), Size.height() * Ratio);
      EXPECT_EQ(Picture.Image().devicePixelRatio(), Ratio);
    }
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
