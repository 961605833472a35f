/*
 * Draws the burst view's plot: lane frames and names, the time axis, the data and the trigger
 * mark. TPlotLayout first divides the area into lanes, giving hidden ones an empty rectangle that
 * the drawing functions skip. DrawPlot then paints back to front, with the reference under the
 * burst. Each of the two is drawn either as one span per pixel column (DrawColumns) or as steps
 * through single records (DrawSteps), and both forms place values through RowsOf, so they share
 * the same vertical scale. Painting keeps no state of its own between calls.
 */
#include "app/LanePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "view/LaneGeometry.h"
#include "view/LaneValueText.h"
#include "view/TimeText.h"

namespace {
// Shares of the height, not pixels; TPlotLayout divides each by the sum over the shown lanes.
constexpr int LaneWeights[ViewLaneCount] = {3, 3, 3, 1, 1, 1, 1, 3};
constexpr std::size_t QuadLane = static_cast<std::size_t>(TLane::Quad);
constexpr int LaneGap = 6;
// Points are drawn on the steps once the records are at least this far apart.
constexpr double PointSpacing = 4;

const QColor LaneColours[ViewLaneCount] = {QColor(0x1f, 0x5f, 0xbf), QColor(0x0b, 0x8a, 0x8a), QColor(0x7a, 0x3d, 0xb8),
                                           QColor(0x2e, 0x7d, 0x32), QColor(0x2e, 0x7d, 0x32), QColor(0xb3, 0x6b, 0x00),
                                           QColor(0x2e, 0x7d, 0x32), QColor(0xad, 0x1f, 0x6b)};
const QColor SimultaneousColour(0xd3, 0x2f, 0x2f);
const QColor TriggerColour(0xe6, 0x7e, 0x22);
constexpr double MutedPart = 0.4;
// A reference is dashed too, so that it tells from the burst where they overlap:
// this many pixels drawn, then this many left out, along the time axis.
constexpr int DashPixels = 6;
constexpr int DashGapPixels = 3;
constexpr double StepWidth = 1.5;

// Columns 0 to 5 are drawn, 6 to 8 left out, and 9 starts the next dash.
bool InDashGap(int Column) { return Column % (DashPixels + DashGapPixels) >= DashPixels; }

// Part of the way from one colour to another.
QColor Blend(const QColor& From, const QColor& To, double Part) {
  // Part 0 gives the first colour and 1 the second; from 0 to 255 at 0.4 a channel becomes 102.
  const auto Mix = [Part](int A, int B) { return static_cast<int>(std::lround(A + (B - A) * Part)); };
  return QColor(Mix(From.red(), To.red()), Mix(From.green(), To.green()), Mix(From.blue(), To.blue()));
}

// The colours of the frame, the texts and the grid, taken from the palette's
// background and text; the lanes' own colours are lightened on a dark background.
struct TPlotColours {
  explicit TPlotColours(const QPalette& P)
      : Background(P.color(QPalette::Base)),
        Text(P.color(QPalette::Text)),
        Frame(Blend(Background, Text, 0.35)),
        Grid(Blend(Background, Text, 0.12)),
        Dark(Background.lightness() < 128) {}
  QColor Lane(std::size_t Index) const { return Dark ? LaneColours[Index].lighter(170) : LaneColours[Index]; }
  // Part of the way from the background: a reference reads as such on either.
  QColor Muted(std::size_t Index) const { return Blend(Background, Lane(Index), MutedPart); }
  QColor Of(std::size_t Index, bool Reference) const { return Reference ? Muted(Index) : Lane(Index); }

  // The order of declaration matters: members are initialised in it, and Frame, Grid and Dark are
  // computed from Background and Text.
  QColor Background, Text, Frame, Grid;
  bool Dark;
};

// Whether anything drawn in R can show through the painter's clip. Text is
// given room for glyphs that reach past their box.
bool Reaches(const QPainter& P, const QRect& R) {
  constexpr int Overhang = 8;
  return !P.hasClipping() || P.clipBoundingRect().intersects(R.adjusted(-Overhang, 0, Overhang, 0));
}

// Each lane's values are placed from its bottom row upwards with its own scale. Columns, steps,
// points and rings all get their rows from here and so stay aligned.
TLaneRows RowsOf(const TPlotLayout& L, std::size_t Lane, const TPlotScene& S) {
  return TLaneRows(L.Lanes[Lane].bottom(), L.Lanes[Lane].height(), Lane, S.Scales[Lane]);
}

void DrawLaneFrames(QPainter& P, const TPlotLayout& L, const TPlotScene& S) {
  const TPlotColours C(S.Palette);
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane) {
    const QRect& R = L.Lanes[Lane];
    if (R.isEmpty()) continue;
    P.fillRect(R, C.Background);
    P.setPen(C.Frame);
    // A one-pixel outline reaches one pixel past its rectangle's width and height, so the
    // rectangle is shrunk to keep the frame inside the lane.
    P.drawRect(R.adjusted(0, 0, -1, -1));
    P.setPen(S.Palette.color(QPalette::WindowText));
    const QRect Gutter(4, R.top(), TPlotLayout::Gutter - 8, R.height());
    // A partial repaint that cannot show the gutter skips building its texts.
    if (!Reaches(P, Gutter)) continue;
    const std::string_view Name = ViewLaneName(Lane);
    const std::string Unit = LaneUnit(Lane, S.Scaling);
    P.drawText(Gutter, Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(Name.data(), static_cast<int>(Name.size())) +
                   (Unit.empty() ? QString() : "\n" + QString::fromStdString(Unit)));
    // Logic lanes get no numbers at the ends of their axis.
    if (LaneKindAt(Lane) == TLaneKind::Logic) continue;
    const TLaneScale& Sp = S.Scales[Lane];
    const auto End = [&](double Value) {
      return QString::fromStdString(Lane == VelocityLane ? VelocityAxisText(Value, Sp.Max - Sp.Min)
                                                         : AxisText(LaneAt(Lane), Value, Sp.Max - Sp.Min, S.Scaling));
    };
    P.setPen(Blend(S.Palette.color(QPalette::Window), S.Palette.color(QPalette::WindowText), 0.7));
    P.drawText(Gutter, Qt::AlignRight | Qt::AlignTop, End(Sp.Max));
    P.drawText(Gutter, Qt::AlignRight | Qt::AlignBottom, End(Sp.Min));
  }
}

void DrawTimeAxis(QPainter& P, const TPlotLayout& L, const TPlotScene& S) {
  const TViewRange& Range = S.Range;
  const QColor Grid = TPlotColours(S.Palette).Grid;
  const QFontMetrics Metrics = P.fontMetrics();
  // The callback measures labels in the painter's current font, so the ticks can be chosen to suit
  // the width their texts really take.
  const TTimeTicks Ticks = TimeTicks(
      Range.Begin(), Range.End(), Range.MicrosPerColumn(), S.TimeOriginUs,
      [&Metrics](const std::string& Text) { return Metrics.horizontalAdvance(QString::fromStdString(Text)); });
  const int AxisTop = L.Plot.bottom() + 2;
  for (const TTimeTick& T : Ticks.Ticks) {
    const int X = L.Plot.left() + static_cast<int>(std::lround(Range.ColumnAt(T.Us)));
    P.setPen(Grid);
    // Drawn lane by lane and one pixel short of the edges, so the grid leaves the frames and the
    // gaps between lanes untouched.
    for (const QRect& Lane : L.Lanes)
      if (!Lane.isEmpty()) P.drawLine(X, Lane.top() + 1, X, Lane.bottom() - 1);
    P.setPen(S.Palette.color(QPalette::WindowText));
    P.drawLine(X, AxisTop, X, AxisTop + 4);
    const QString Text = QString::fromStdString(T.Text);
    // Centred under the tick, but never cut at the right edge.
    const int Width = Metrics.horizontalAdvance(Text);
    const int Left = std::min(X - Width / 2, L.Plot.right() + TPlotLayout::RightMargin - Width);
    const QRect Label(Left, AxisTop + 4, Width, TPlotLayout::AxisHeight - 6);
    if (Reaches(P, Label)) P.drawText(Label, Qt::AlignLeft | Qt::AlignTop, Text);
  }
  const QRect Unit(4, AxisTop + 4, TPlotLayout::Gutter - 8, TPlotLayout::AxisHeight - 6);
  if (Reaches(P, Unit)) P.drawText(Unit, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Ticks.Unit));
}

void DrawTrigger(QPainter& P, const TPlotLayout& L, const TViewRange& Range) {
  // The trigger is at time 0; nothing is drawn unless the range contains it.
  if (Range.Begin() > 0 || Range.End() < 0) return;
  const int X = L.Plot.left() + static_cast<int>(std::lround(Range.ColumnAt(0)));
  QPen Pen(TriggerColour, 1, Qt::DashLine);
  P.setPen(Pen);
  P.drawLine(X, L.Plot.top(), X, L.Plot.bottom());
  P.setPen(Qt::NoPen);
  P.setBrush(TriggerColour);
  const QPoint Flag[] = {{X, L.Plot.bottom() + 1}, {X + 7, L.Plot.bottom() + 6}, {X, L.Plot.bottom() + 11}};
  P.drawPolygon(Flag, 3);
  P.setBrush(Qt::NoBrush);
}

// The columns' lines; flat ones with flat caps over just their pixels, as a line
// of no length is lost in a PDF (drawn there only with round caps), and a flat
// stretch with it.
template <typename TSpanAt>
void DrawSpans(QPainter& P, const TPlotLayout& L, std::size_t Lane, const TPlotScene& S, const QColor& Colour,
               int FirstColumn, int Columns, TSpanAt SpanAt) {
  const TSpanLines Span = SpanLines(RowsOf(L, Lane, S), L.Plot.left(), FirstColumn, Columns, SpanAt);
  std::vector<QLine> Lines;
  Lines.reserve(Span.Lines.size());
  for (const TColumnLine& C : Span.Lines) Lines.emplace_back(C.X, C.From, C.X, C.To);
  std::vector<QLineF> Flats;
  Flats.reserve(Span.Flats.size());
  // Half a pixel is added at each end so that the flat caps cover whole pixels: columns 10 to 12
  // become 9.5 to 12.5, and a single column 10 becomes 9.5 to 10.5 instead of a line of no length.
  for (const TFlatLine& F : Span.Flats) Flats.emplace_back(F.From - 0.5, F.Row, F.To + 0.5, F.Row);
  P.setPen(Colour);
  P.drawLines(Lines.data(), static_cast<int>(Lines.size()));
  QPen Flat(Colour);
  Flat.setCapStyle(Qt::FlatCap);
  P.setPen(Flat);
  P.drawLines(Flats.data(), static_cast<int>(Flats.size()));
}

// A reference's columns are drawn muted and dashed, without the velocity lane or the
// marks of simultaneous changes.
void DrawColumns(QPainter& P, const TPlotLayout& L, const TPlotScene& S, const TPlotColumns& C, bool Reference,
                 int FirstColumn, int EndColumn) {
  const TPlotColours Colours(S.Palette);
  // An end index, not a count: the smallest of the layout's width, the data's size and the
  // requested end, so C is not read past its end.
  const int Columns = std::min({L.Columns(), static_cast<int>(C.size()), EndColumn});
  using TSpan = std::optional<std::pair<double, double>>;
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane) {
    if (L.Lanes[Lane].isEmpty()) continue;
    const auto SpanAt = [&C, Lane, Reference](std::size_t Column) {
      const TEnvelopeBucket& B = C[Column];
      // The gap is taken from the column's own index, not from its distance to FirstColumn, so a
      // partial repaint puts the dashes where the full one did. An empty span leaves the column
      // blank.
      if (B.Empty() || (Reference && InDashGap(static_cast<int>(Column)))) return TSpan();
      return TSpan({B.Min(LaneAt(Lane)), B.Max(LaneAt(Lane))});
    };
    DrawSpans(P, L, Lane, S, Colours.Of(Lane, Reference), FirstColumn, Columns, SpanAt);
  }
  if (!Reference && S.Velocity && !L.Lanes[VelocityLane].isEmpty()) {
    const TVelocityColumns& V = *S.Velocity;
    // The velocity columns may be fewer than the envelope's, so their size limits the end as well.
    DrawSpans(P, L, VelocityLane, S, Colours.Lane(VelocityLane), FirstColumn,
              std::min(Columns, static_cast<int>(V.size())), [&V](std::size_t Column) {
                return V[Column].Empty() ? TSpan() : TSpan({V[Column].Min, V[Column].Max});
              });
  }
  std::vector<QLine> Marks;
  const QRect& Quad = L.Lanes[QuadLane];
  if (Quad.isEmpty() || Reference) return;
  // Short ticks at the top of the quad lane mark the columns in which at least one simultaneous
  // change falls.
  for (int Column = FirstColumn; Column < Columns; ++Column)
    if (C[static_cast<std::size_t>(Column)].Simultaneous > 0)
      Marks.emplace_back(L.Plot.left() + Column, Quad.top() + 1, L.Plot.left() + Column, Quad.top() + 6);
  P.setPen(SimultaneousColour);
  P.drawLines(Marks.data(), static_cast<int>(Marks.size()));
}

// One lane's records as steps, with points when they are far enough apart. A
// reference's are muted and dashed, and have no points.
template <typename TValueAt>
void DrawRecordSteps(QPainter& P, const TPlotLayout& L, std::size_t Lane, const TPlotScene& S,
                     const std::vector<TLogRecord>& Records, bool Reference, TValueAt ValueAt) {
  // This is the width of one microsecond in pixels. With 20 us across 100 columns it is 5, so
  // points are drawn; with 50 us it is 2, so they are not.
  const bool Points = !Reference && S.Range.ColumnAt(S.Range.Begin() + 1) >= PointSpacing;
  const QColor Colour = TPlotColours(S.Palette).Of(Lane, Reference);
  const TLaneRows Rows = RowsOf(L, Lane, S);
  QPen Pen(Colour, StepWidth);
  if (Reference) {
    // Square caps would grow every dash into its gap.
    Pen.setCapStyle(Qt::FlatCap);
    // Qt counts dash lengths in pen widths, hence the division: 6 / 1.5 = 4 and 3 / 1.5 = 2 give
    // the same 6 and 3 pixels as in the column drawing.
    Pen.setDashPattern({DashPixels / StepWidth, DashGapPixels / StepWidth});
  }
  P.setPen(Pen);
  for (const TStepLine& Line : RecordSteps(Records, S.Range, L.Plot.left(), Rows, ValueAt)) {
    QPolygonF Steps;
    Steps.reserve(static_cast<qsizetype>(Line.size()));
    for (const TStepPoint& Point : Line) Steps << QPointF(Point.X, Point.Y);
    P.drawPolyline(Steps);
  }
  if (!Points) return;
  P.setBrush(Colour);
  for (const TStepPoint& Point : RecordPoints(Records, S.Range, L.Plot.left(), Rows, ValueAt))
    P.drawEllipse(QPointF(Point.X, Point.Y), 2.5, 2.5);
  // DrawSteps draws its rings with the same painter afterwards; with the brush left set they would
  // be filled and hide the points inside.
  P.setBrush(Qt::NoBrush);
}

// A reference's steps are drawn muted, without the velocity lane, points or the
// marks of simultaneous changes.
void DrawSteps(QPainter& P, const TPlotLayout& L, const TPlotScene& S, const std::vector<TLogRecord>& Records,
               bool Reference) {
  if (Records.empty()) return;
  P.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    if (!L.Lanes[Lane].isEmpty())
      DrawRecordSteps(P, L, Lane, S, Records, Reference,
                      [&Records, Lane](std::size_t I) { return Records[I].Value(LaneAt(Lane)); });
  // The velocity is looked up by the record's index, so RecordVelocity must hold one value for
  // each of the records, in the same order.
  if (!Reference && S.RecordVelocity && !L.Lanes[VelocityLane].isEmpty())
    DrawRecordSteps(P, L, VelocityLane, S, Records, false, [V = S.RecordVelocity](std::size_t I) { return (*V)[I]; });
  const auto X = [&](double T) { return L.Plot.left() + S.Range.ColumnAt(T); };
  const TLaneRows QuadRows = RowsOf(L, QuadLane, S);
  // Rings around the quad value, drawn after the lanes' steps so that they lie on top of them.
  P.setPen(QPen(SimultaneousColour, 2));
  for (const TLogRecord& R : Records)
    if (R.Simultaneous && !Reference && !L.Lanes[QuadLane].isEmpty() && Visible(S.Range, R))
      P.drawEllipse(QPointF(X(R.TimeUs), QuadRows.Row(R.Quad)), 5, 5);
  P.setRenderHint(QPainter::Antialiasing, false);
}
}  // namespace

TPlotLayout::TPlotLayout(QSize Size, TShownLanes Shown) {
  const int Top = 4;
  // The lower limits keep the plot at least 1 pixel wide and 64 high (8 lanes of 8), so a very
  // small Size gives a plot larger than itself rather than negative heights.
  Plot = QRect(Gutter, Top, std::max(1, Size.width() - Gutter - RightMargin),
               std::max(static_cast<int>(ViewLaneCount) * 8, Size.height() - Top - AxisHeight));
  // The weights' sum and the last shown lane must be known before the first height can be worked
  // out, hence two passes.
  int Total = 0;
  std::size_t Last = 0;
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane)
    if (Shown[Lane]) {
      Total += LaneWeights[Lane];
      Last = Lane;
    }
  const int Count = static_cast<int>(Shown.count());
  const int Available = Plot.height() - LaneGap * std::max(0, Count - 1);
  int Y = Plot.top();
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane) {
    // The last shown lane takes what rounding down left over. With all 8 lanes in 600 pixels, 558
    // remain after 7 gaps: weight 3 gives 104, weight 1 gives 34, and the last lane gets 110.
    // Hidden lanes are tested first, so Total is not used as a divisor when it is 0.
    const int Height = !Shown[Lane] ? 0 : Lane == Last ? Plot.bottom() + 1 - Y : Available * LaneWeights[Lane] / Total;
    Lanes[Lane] = QRect(Plot.left(), Y, Plot.width(), Height);
    // Hidden lanes take no gap either, so the shown ones close up.
    if (Shown[Lane]) Y += Height + LaneGap;
  }
}

// FirstColumn and EndColumn limit only the column drawing; frames, axis and steps are drawn for
// the whole layout and rely on the painter's clip.
void DrawPlot(QPainter& Painter, const TPlotLayout& Layout, const TPlotScene& Scene, int FirstColumn, int EndColumn) {
  DrawLaneFrames(Painter, Layout, Scene);
  DrawTimeAxis(Painter, Layout, Scene);
  Painter.save();
  // Intersecting keeps a clip the caller has set for a partial repaint; replacing it would draw
  // outside that part.
  Painter.setClipRect(Layout.Plot, Qt::IntersectClip);
  // Records win over columns when both are given, and a null pointer for both draws nothing.
  const auto Draw = [&](const TPlotColumns* Columns, const std::vector<TLogRecord>* Records, bool Reference) {
    if (Records)
      DrawSteps(Painter, Layout, Scene, *Records, Reference);
    else if (Columns)
      DrawColumns(Painter, Layout, Scene, *Columns, Reference, FirstColumn, EndColumn);
  };
  // The reference goes first so that the burst covers it where they overlap.
  Draw(Scene.ReferenceColumns, Scene.ReferenceRecords, true);
  Draw(Scene.Columns, Scene.Records, false);
  // The trigger's flag lies below Layout.Plot, so the clip has to be lifted before it is drawn.
  Painter.restore();
  DrawTrigger(Painter, Layout, Scene.Range);
}
