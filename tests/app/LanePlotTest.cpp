#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <vector>

#include "support/KnownStream.h"
#include "app/LanePainter.h"
#include "app/LanePlot.h"
#include "support/TempDir.h"

namespace {
using namespace KnownStream;

constexpr int Columns = 400;  // 10 µs a column when the whole stream is shown

// The rows of a lane's pixel column that hold ink (its frame left out).
struct TInk {
  int Top = -1, Bottom = -1, Rows = 0;
  bool Empty() const { return Rows == 0; }
};

class TLanePlotTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Dir.Path() / "known.csv", MakeLog());
    Plot.resize(TPlotLayout::Gutter + Columns + TPlotLayout::RightMargin, 480);
    Plot.SetLog(LogPath());
    Plot.SetSnapshot(ReadSnapshot(LogPath()), false);
  }

  std::string LogPath() const { return (Dir.Path() / "known.csv").string(); }

  TInk Ink(const QImage& Image, TLane Lane, int Column) const {
    const QRect R = TPlotLayout(Plot.size()).Lanes[static_cast<std::size_t>(Lane)];
    TInk Ink;
    for (int Y = R.top() + 1; Y < R.bottom(); ++Y)
      if (qGray(Image.pixel(R.left() + Column, Y)) < 160) {
        if (Ink.Empty()) Ink.Top = Y;
        Ink.Bottom = Y;
        ++Ink.Rows;
      }
    return Ink;
  }

  int LaneMiddle(TLane Lane) const {
    return TPlotLayout(Plot.size()).Lanes[static_cast<std::size_t>(Lane)].center().y();
  }

  // Ink in the upper half only when high, the lower half only when low, both where
  // the level changed since the previous column.
  void ExpectLevel(const TInk& I, bool High, bool Changed, int Column) const {
    const int Middle = LaneMiddle(TLane::D3);
    ASSERT_FALSE(I.Empty()) << Column;
    EXPECT_EQ(I.Top < Middle, High || Changed) << Column;
    EXPECT_EQ(I.Bottom > Middle, !High || Changed) << Column;
  }

  TTempDir Dir;
  TLanePlot Plot;
};

TEST_F(TLanePlotTest, DrawsTheSquareWaveAndTheRampColumnByColumn) {
  const QImage Image = Plot.grab().toImage();
  int PreviousTop = Ink(Image, TLane::ADC0, 1).Top;
  // Column 0 holds the trigger's mark.
  for (int Column = 1; Column < Columns; ++Column) {
    const std::uint32_t T = Column * (Records / Columns);
    ExpectLevel(Ink(Image, TLane::D3, Column), D3At(T), D3At(T) != D3At(T - 1), Column);
    const TInk Ramp = Ink(Image, TLane::ADC0, Column);
    ASSERT_FALSE(Ramp.Empty()) << Column;
    EXPECT_LE(Ramp.Top, PreviousTop) << Column;  // rising, never falling
    PreviousTop = Ramp.Top;
  }
  const QRect Lane = TPlotLayout(Plot.size()).Lanes[static_cast<std::size_t>(TLane::ADC0)];
  EXPECT_GT(Ink(Image, TLane::ADC0, 1).Top, Lane.bottom() - Lane.height() / 8);
  EXPECT_LT(Ink(Image, TLane::ADC0, Columns - 1).Top, Lane.top() + Lane.height() / 8);
}

TEST_F(TLanePlotTest, ZoomsDownToSingleRecordsDrawnAsStepsWithPoints) {
  // D3 falls at 2000 µs, in the middle of the stream: zoom in on it with the keys.
  for (int Press = 0; Press < 12; ++Press) QTest::keyClick(&Plot, Qt::Key_Plus);
  ASSERT_EQ(Plot.Range().Span(), TViewRange::MinSpan);
  ASSERT_EQ(Plot.Range().Begin(), 1996);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    Plot.grab();
    return Plot.DrawsRecords();
  }));
  const QImage Image = Plot.grab().toImage();
  const int PerRecord = Columns / static_cast<int>(TViewRange::MinSpan);
  for (std::uint32_t T = 1996; T < 2004; ++T) {
    const int At = static_cast<int>(T - 1996) * PerRecord;
    const TInk Point = Ink(Image, TLane::D3, At + 2);  // the record's dot, off the edge's stroke
    const TInk Step = Ink(Image, TLane::D3, At + PerRecord / 2);
    ExpectLevel(Step, D3At(T), false, At);
    EXPECT_GE(Point.Rows, 4) << T;  // a dot, not the step's thin line
    EXPECT_LE(Step.Rows, 3) << T;
  }
  // The edge itself is one vertical stroke between the levels.
  ExpectLevel(Ink(Image, TLane::D3, 4 * PerRecord), false, true, 4 * PerRecord);
}
TEST_F(TLanePlotTest, PlusAndMinusZoomAboutThePointer) {
  const int Column = 100;
  const QPointF At(TPlotLayout::Gutter + Column + 0.5, LaneMiddle(TLane::D3));
  QMouseEvent Move(QEvent::MouseMove, At, At, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Plot, &Move);
  const double Under = Plot.Range().TimeAt(Column);
  for (const int Key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus}) {
    QTest::keyClick(&Plot, Key);
    EXPECT_NEAR(Plot.Range().TimeAt(Column), Under, 1e-6) << Key;
  }
  EXPECT_DOUBLE_EQ(Plot.Range().Span(), Records / 2.0);
}

// Volts with the same number of decimals in the overview and at single records.
TEST_F(TLanePlotTest, HoverValuesKeepTheirDigitsAtEveryZoom) {
  QString Hover;
  QObject::connect(&Plot, &TLanePlot::HoverChanged, [&](const QString& Text) { Hover = Text; });
  // Six significant digits at most, in engineering units.
  const auto Decimals = [&] {
    std::vector<int> Found;
    const QRegularExpression Volts(R"((\d+)(?:\.(\d+))? [m\x{00B5}]?V)");
    for (auto M = Volts.globalMatch(Hover); M.hasNext();) {
      const QRegularExpressionMatch Match = M.next();
      Found.push_back(static_cast<int>(Match.capturedLength(1) + Match.capturedLength(2)));
    }
    return Found;
  };
  const QPointF At(TPlotLayout::Gutter + Columns / 2 + 0.5, LaneMiddle(TLane::D3));
  QMouseEvent Move(QEvent::MouseMove, At, At, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Plot, &Move);
  ASSERT_FALSE(Decimals().empty()) << Hover.toStdString();
  for (const int D : Decimals()) EXPECT_LE(D, 6) << Hover.toStdString();
  for (int Press = 0; Press < 12; ++Press) QTest::keyClick(&Plot, Qt::Key_Plus);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    Plot.grab();
    return Plot.DrawsRecords();
  }));
  QCoreApplication::sendEvent(&Plot, &Move);
  ASSERT_FALSE(Decimals().empty()) << Hover.toStdString();
  for (const int D : Decimals()) EXPECT_LE(D, 6) << Hover.toStdString();
}

// The user's units reach the hover at once: A/D 0 in bar, Quad with revolutions.
TEST_F(TLanePlotTest, HoverValuesInTheLanesUnits) {
  QString Hover;
  QObject::connect(&Plot, &TLanePlot::HoverChanged, [&](const QString& Text) { Hover = Text; });
  const QPointF At(TPlotLayout::Gutter + Columns / 2 + 0.5, LaneMiddle(TLane::D3));
  QMouseEvent Move(QEvent::MouseMove, At, At, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Plot, &Move);
  EXPECT_FALSE(Hover.contains("bar")) << Hover.toStdString();
  TLaneScaling Scaling;
  Scaling.Analog[0] = {10, 0, "bar"};
  Scaling.CountsPerRev = 4;
  Plot.SetScaling(Scaling);
  EXPECT_TRUE(QRegularExpression(R"(A/D 0 \d+(\.\d+)? bar( to \d+(\.\d+)? bar)?)").match(Hover).hasMatch())
      << Hover.toStdString();
  EXPECT_TRUE(Hover.contains("A/D 1 500 mV")) << Hover.toStdString();
  EXPECT_TRUE(Hover.contains("Quad 0 counts (0 rev)")) << Hover.toStdString();
}

// A change that comes when a frame is due is painted with the window's pending
// paint, in the same pass of posted events, rather than after a timer in a paint
// of its own.
TEST_F(TLanePlotTest, AFrameDueNowIsReadyForThePendingPaint) {
  constexpr std::size_t Ramp = static_cast<std::size_t>(TLane::ADC0);
  Plot.grab();
  const TLaneScale Shown = Plot.ShownScales()[Ramp];
  QTest::qWait(2 * TLanePlot::FrameIntervalMs);
  Plot.ZoomLane(Ramp, 0.5, LaneMiddle(TLane::ADC0));
  QCoreApplication::sendPostedEvents();
  const TLaneScale Zoomed = Plot.ShownScales()[Ramp];
  EXPECT_NEAR(Zoomed.Max - Zoomed.Min, (Shown.Max - Shown.Min) / 2, 1e-9);
}

TEST_F(TLanePlotTest, FollowsADarkPalette) {
  QPalette Dark;
  const QColor Ground(0x1e, 0x1f, 0x22), Light(0xe6, 0xe6, 0xe6);
  Dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x30));
  Dark.setColor(QPalette::Base, Ground);
  for (const QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text}) Dark.setColor(Role, Light);
  Plot.setPalette(Dark);
  const QImage Image = Plot.grab().toImage();
  const TPlotLayout L(Plot.size());
  const auto Count = [&](const QRect& R, auto Test) {
    int N = 0;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
      for (int X = R.left(); X <= R.right(); ++X) N += Test(qGray(Image.pixel(X, Y)));
    return N;
  };
  // The lanes' ground is the palette's, away from the grid and the trace.
  const QRect Lane = L.Lanes[static_cast<std::size_t>(TLane::ADC1)];
  EXPECT_EQ(Image.pixelColor(Lane.left() + 50, Lane.top() + 3), Ground);
  // The names and the time labels are light on the dark ground, and nothing is
  // drawn in black.
  const auto Lit = [](int Grey) { return Grey > 160; };
  const QRect Name(4, L.Lanes[0].top(), TPlotLayout::Gutter - 8, L.Lanes[0].height());
  EXPECT_GE(Count(Name, Lit), 10);
  const QRect Axis(L.Plot.left(), L.Plot.bottom() + 6, L.Plot.width(), TPlotLayout::AxisHeight - 8);
  EXPECT_GE(Count(Axis, Lit), 10);
  EXPECT_EQ(Count(Image.rect(), [](int Grey) { return Grey < 16; }), 0);
}
}  // namespace
