// The lanes saved as a PDF, rendered by Debian's poppler-utils (pdftoppm) as a
// reader would: a flat stretch is drawn there as in the picture on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <vector>

#include "app/LanePainter.h"
#include "app/PlotPicture.h"
#include "support/TempDir.h"

namespace {
constexpr int ColumnCount = 400;
constexpr int Edge = ColumnCount / 2;    // where A/D 0 steps up; D2 stays high throughout
constexpr int PixelsPerPoint = 4;        // rendered at 288 dpi
constexpr std::uint32_t FirstUs = 1000;  // the trigger's mark stays out of sight
const QSize Size(TPlotLayout::Gutter + ColumnCount + TPlotLayout::RightMargin, 300);

struct TLaneColour {
  TLane Lane;
  bool (*Is)(QRgb);
};
const TLaneColour Flat[] = {{TLane::ADC0, [](QRgb P) { return qBlue(P) - qRed(P) > 40; }},
                            {TLane::D2, [](QRgb P) { return qRed(P) - qBlue(P) > 60; }}};

// One record a column.
TPlotColumns FlatColumns() {
  std::vector<TLogRecord> Records(ColumnCount);
  for (std::uint32_t I = 0; I < ColumnCount; ++I) {
    Records[I].TimeUs = FirstUs + I;
    Records[I].Volts[0] = I < Edge ? 1 : 2;
    Records[I].Bits = 4;
  }
  return ColumnsOfRecords(Records, FirstUs, FirstUs + ColumnCount, ColumnCount);
}

void Paint(QPaintDevice& Device, const TPlotLayout& Layout, const TPlotScene& Scene) {
  QPainter Painter(&Device);
  PaintPlot(Painter, Layout, Scene, QRect(QPoint(), Size));
}

// As the burst view saves it: one point a pixel.
void SavePdf(const QString& Path, const TPlotLayout& Layout, const TPlotScene& Scene) {
  QPdfWriter Writer(Path);
  Writer.setResolution(72);
  Writer.setPageSize(QPageSize(QSizeF(Size), QPageSize::Point));
  Writer.setPageMargins(QMarginsF());
  Paint(Writer, Layout, Scene);
}

// The rows of a lane's colour in one pixel column, top and bottom; none: {-1, -1}.
std::pair<int, int> RowsOf(const QImage& Image, int X, const QRect& Lane, bool (*Is)(QRgb), int Scale = 1) {
  std::pair<int, int> Rows{-1, -1};
  for (int Y = Lane.top() * Scale; Y <= Lane.bottom() * Scale; ++Y)
    if (Is(Image.pixel(X, Y))) Rows = {Rows.first < 0 ? Y : Rows.first, Y};
  return Rows;
}

TEST(PdfPicture, FlatStretchesAreDrawnAsOnTheScreen) {
  const TPlotLayout Layout(Size);
  TViewRange Range;
  Range.SetColumns(Layout.Columns());
  Range.SetExtent(FirstUs, FirstUs + ColumnCount);
  const TPlotColumns Columns = FlatColumns();
  TLogSummary Summary;
  Summary.Records = ColumnCount;
  Summary.Lanes[0] = {1, 2};
  const TPlotScene Scene{Range, LaneScales(Summary), &Columns, nullptr, QApplication::palette()};
  QImage Screen(Size, QImage::Format_RGB32);
  Paint(Screen, Layout, Scene);

  const TTempDir Dir;
  const QString Pdf = QString::fromStdString(Dir / "lanes.pdf");
  SavePdf(Pdf, Layout, Scene);
  const QString Rendered = QString::fromStdString(Dir / "lanes");
  ASSERT_EQ(
      QProcess::execute("pdftoppm", {"-r", QString::number(72 * PixelsPerPoint), "-png", "-singlefile", Pdf, Rendered}),
      0)
      << "pdftoppm (poppler-utils) renders the PDF";
  const QImage Page(Rendered + ".png");
  ASSERT_EQ(Page.size(), Size * PixelsPerPoint);

  for (const auto& [Lane, Is] : Flat) {
    SCOPED_TRACE(LaneNames[static_cast<std::size_t>(Lane)]);
    const QRect& R = Layout.Lanes[static_cast<std::size_t>(Lane)];
    int Missing = 0;
    for (int Column = 0; Column < ColumnCount; ++Column) {
      const int X = Layout.Plot.left() + Column;
      const auto [Top, Bottom] = RowsOf(Screen, X, R, Is);
      ASSERT_GE(Top, 0) << "on the screen at column " << Column;
      // The column's line is centred on its pixel's left edge in the PDF.
      const auto [PdfTop, PdfBottom] = RowsOf(Page, X * PixelsPerPoint, R, Is, PixelsPerPoint);
      Missing += PdfTop < 0 || PdfTop > (Bottom + 1) * PixelsPerPoint || PdfBottom < (Top - 1) * PixelsPerPoint;
    }
    EXPECT_EQ(Missing, 0) << "of " << ColumnCount << " columns";
  }
}
}  // namespace
