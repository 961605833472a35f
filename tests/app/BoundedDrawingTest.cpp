// However long the stretch read from the log, a frame draws per lane no more
// lines than there are pixel columns, and dots only for the records visible:
// counted as the painter hands them to its paint engine, for each lane and colour
// (the steps or columns, the dots, the grid, the marks of A and B changing together).
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <array>
#include <map>
#include <cmath>
#include <memory>
#include <optional>

#include "app/LanePainter.h"
#include "view/ViewContent.h"
#include "support/RecordStretch.h"

namespace {
constexpr std::uint32_t StretchRecords = 100000;
const QSize Size(TPlotLayout::Gutter + 600 + TPlotLayout::RightMargin, 700);

struct TLaneCount {
  int Lines = 0, Dots = 0;
};
using TLaneCounts = std::array<std::map<QRgb, TLaneCount>, ViewLaneCount>;

// Counts what is drawn in each lane's rows, seen or clipped, in each pen's colour:
// a line (or a polyline's piece) by its middle, a dot by its centre.
class TCountingEngine : public QPaintEngine {
 public:
  TCountingEngine(const TPlotLayout& Layout, TLaneCounts& Counts)
      : QPaintEngine(QPaintEngine::AllFeatures), FLayout(Layout), FCounts(Counts) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& State) override {
    if (State.state() & QPaintEngine::DirtyPen) FColour = State.pen().color().rgba();
  }
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawPath(const QPainterPath&) override {}
  void drawLines(const QLineF* Lines, int Count) override {
    for (int I = 0; I < Count; ++I) AddLine(Lines[I].center());
  }
  void drawLines(const QLine* Lines, int Count) override {
    for (int I = 0; I < Count; ++I) AddLine(QLineF(Lines[I]).center());
  }
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
    for (int I = 1; I < Count; ++I) AddLine((Points[I - 1] + Points[I]) / 2);
  }
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode) override {
    for (int I = 1; I < Count; ++I) AddLine(QPointF(Points[I - 1] + Points[I]) / 2);
  }
  void drawEllipse(const QRectF& R) override {
    if (const auto Lane = LaneAt(R.center())) ++FCounts[*Lane][FColour].Dots;
  }
  void drawEllipse(const QRect& R) override { drawEllipse(QRectF(R)); }

 private:
  std::optional<std::size_t> LaneAt(QPointF P) const {
    for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane)
      if (P.y() >= FLayout.Lanes[Lane].top() && P.y() < FLayout.Lanes[Lane].bottom() + 1) return Lane;
    return std::nullopt;
  }
  void AddLine(QPointF Middle) {
    if (const auto Lane = LaneAt(Middle)) ++FCounts[*Lane][FColour].Lines;
  }

  const TPlotLayout& FLayout;
  TLaneCounts& FCounts;
  QRgb FColour = 0;
};

class TCountingDevice : public QPaintDevice {
 public:
  TCountingDevice(const TPlotLayout& Layout, TLaneCounts& Counts) : FEngine(Layout, Counts) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth:
        return Size.width();
      case PdmHeight:
        return Size.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      case PdmDepth:
        return 32;
      default:
        return 1;
    }
  }

 private:
  mutable TCountingEngine FEngine;
};

// Every lane changing all the time, A and B now and then together.
std::vector<TLogRecord> Stretch() {
  return RecordStretch(StretchRecords, {.Sine = {2.5, 2, 0.3},
                                        .RampRecords = 7,
                                        .Quad = {1, 5},
                                        .BitToggleRecords = {1, 2, 4, 8},
                                        .SimultaneousRecords = 3});
}

TEST(BoundedDrawing, AStretchReadFarBeyondTheViewDrawsOnlyWhatIsVisible) {
  const TPlotLayout Layout(Size);
  TLaneScaling Scaling;
  Scaling.VelocityWindowUs = 10;
  TViewContent Content;
  Content.SetScaling(Scaling);
  // 128 µs buckets: the log's records serve every case below.
  Content.SetSnapshot(EnvelopeOf(Stretch(), 1000), false);
  Content.SetDetail({0, StretchRecords - 1}, Stretch(), true);
  const struct {
    double Span;
    bool Records;  // drawn one by one rather than as columns
    bool Dots;     // one a visible record, or none where they would crowd
  } Cases[] = {{100, true, true}, {250, true, false}, {400, false, false}, {50000, false, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Span);
    TViewRange Range;
    Range.SetColumns(Layout.Columns());
    Range.SetExtent(0, StretchRecords);
    Range.ZoomToColumns(Range.ColumnAt((StretchRecords - Case.Span) / 2),
                        Range.ColumnAt((StretchRecords + Case.Span) / 2));
    const TDrawing D = Content.Prepare(Range);
    ASSERT_EQ(D.Records != nullptr, Case.Records);
    TPlotScene Scene{Range, LaneScales(Content.Snapshot().Summary), D.Columns, D.Records};
    Scene.Velocity = D.Velocity;
    Scene.RecordVelocity = D.RecordVelocity;
    TLaneCounts Counts;
    TCountingDevice Device(Layout, Counts);
    QPainter Painter(&Device);
    DrawPlot(Painter, Layout, Scene);
    Painter.end();
    const int Visible = static_cast<int>(std::ceil(Range.End()) - std::ceil(Range.Begin()));
    for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane) {
      SCOPED_TRACE(ViewLaneName(Lane));
      int Lines = 0, Dots = 0;
      for (const auto& [Colour, Count] : Counts[Lane]) {
        EXPECT_LE(Count.Lines, Layout.Columns()) << std::hex << Colour;
        EXPECT_LE(Count.Dots, Case.Records ? Visible : 0) << std::hex << Colour;
        Lines += Count.Lines;
        Dots = std::max(Dots, Count.Dots);
      }
      EXPECT_GT(Lines, 0);
      if (Case.Dots) {
        EXPECT_EQ(Dots, Visible);
      }
    }
  }
}
}  // namespace
