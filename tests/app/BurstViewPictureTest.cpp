// What the burst view's picture shows and where it goes: the lanes shown, kept
// from one run to the next; File → Save image as PNG and PDF; Ctrl+C.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <set>

#include "support/KnownStream.h"
#include "app/BurstViewForm.h"
#include "app/ShownBurstView.h"
#include "app/LanePlot.h"
#include "view/PictureTitle.h"
#include "app/SavedPicture.h"
#include "support/TempDir.h"

namespace {
constexpr std::size_t ADC1 = static_cast<std::size_t>(TLane::ADC1);
constexpr std::size_t D2 = static_cast<std::size_t>(TLane::D2);

// Colours in a picture, so that a blank one shows.
std::size_t ColoursOf(const QImage& Image) {
  std::set<QRgb> Colours;
  for (int Y = 0; Y < Image.height(); Y += 3)
    for (int X = 0; X < Image.width(); X += 3) Colours.insert(Image.pixel(X, Y));
  return Colours.size();
}

// A shown view of the known log.
class TBurstViewPictureTest : public TShownBurstView {
 protected:
  void SetUp() override {
    TShownBurstView::SetUp();
    if (HasFatalFailure()) return;
    View.OpenLog(QString::fromStdString(Dir / "known.csv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  }

  QString PathOf(const char* Name) const { return QString::fromStdString(Dir / Name); }

  QSize PlotPixels() const { return View.Plot->size() * View.Plot->devicePixelRatio(); }
  // The title line's pixel rows above the lanes.
  int TitleRows() const {
    const QString Title = QString::fromStdString(PictureTitle(Dir / "known.csv", View.Plot->Cursors()));
    return TitleHeight(*View.Plot, Title) * View.Plot->devicePixelRatio();
  }
  // A saved or copied picture is the title line, then the lanes as they show.
  void ExpectTitledLanes(const QImage& Picture) const {
    ASSERT_EQ(Picture.size(), PlotPixels() + QSize(0, TitleRows()));
    EXPECT_GE(ColoursOf(Picture.copy(0, 0, Picture.width(), TitleRows())), 2u);  // the ground and the text
    const QImage Lanes = Picture.copy(0, TitleRows(), PlotPixels().width(), PlotPixels().height());
    EXPECT_EQ(Lanes.convertToFormat(QImage::Format_RGB32),
              View.Plot->grab().toImage().convertToFormat(QImage::Format_RGB32));
  }
};

// The first page's contents, inflated when compressed.
std::string PageContents(const std::string& Pdf) {
  const std::size_t Contents = Pdf.find("/Contents ") + 10;
  const std::string Reference = Pdf.substr(Contents, Pdf.find(" R", Contents) - Contents);  // "7 0"
  const std::size_t Object = Pdf.find("\n" + Reference + " obj");
  const std::size_t Start = Pdf.find("stream\n", Object) + 7;
  const QByteArray Stream = QByteArray::fromStdString(Pdf.substr(Start, Pdf.find("endstream", Start) - Start));
  if (Pdf.substr(Object, Start - Object).find("/FlateDecode") == std::string::npos) return Stream.toStdString();
  // qUncompress wants the size first, as a hint it grows beyond.
  const QByteArray Sized = QByteArray::fromHex("00100000") + Stream;
  return qUncompress(Sized).toStdString();
}

TEST_F(TBurstViewPictureTest, SavedAsPngItIsTheTitleLineAndTheLanesPicture) {
  ASSERT_TRUE(View.SaveImage(PathOf("lanes.png")));
  const QImage Saved(PathOf("lanes.png"), "PNG");
  ASSERT_FALSE(Saved.isNull());
  EXPECT_GE(ColoursOf(Saved), 6u);  // the ground, frames, texts and every lane's colour
  ExpectTitledLanes(Saved);
}

// Vectors and text, not a picture inside a PDF.
TEST_F(TBurstViewPictureTest, SavedAsPdfItIsDrawnAsVectors) {
  ASSERT_TRUE(View.SaveImage(PathOf("lanes.pdf")));
  const std::string Pdf = ReadFile(Dir / "lanes.pdf");
  ASSERT_TRUE(Pdf.starts_with("%PDF-")) << Pdf.substr(0, 16);
  EXPECT_EQ(Pdf.find("/Subtype /Image"), std::string::npos);
  EXPECT_NE(Pdf.find("/Font"), std::string::npos);
  // The page draws lines: many "x y m x y l" strokes among its operators.
  const std::string Page = PageContents(Pdf);
  int Strokes = 0;
  for (std::size_t At = Page.find(" l\n"); At != std::string::npos; At = Page.find(" l\n", At + 1)) ++Strokes;
  EXPECT_GE(Strokes, KnownStream::Records / 40) << Page.substr(0, 400);
}

TEST_F(TBurstViewPictureTest, CtrlCCopiesTheTitledLanesPicture) {
  QApplication::clipboard()->clear();
  View.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
  QTest::keyClick(&View, Qt::Key_C, Qt::ControlModifier);
  const QImage Copied = QApplication::clipboard()->image();
  ASSERT_FALSE(Copied.isNull());
  EXPECT_GE(ColoursOf(Copied), 6u);
  ExpectTitledLanes(Copied);
  EXPECT_EQ(View.StatusLine->text(), "Copied the picture.");
}

// A hidden lane gives its room to the others; the last one shown stays.
TEST_F(TBurstViewPictureTest, LanesAreHiddenFromTheViewMenuAndTheLastOneStays) {
  const int Height = View.Plot->Layout().Lanes[0].height();
  View.LaneActions[ADC1]->trigger();
  EXPECT_FALSE(View.Plot->ShownLanes()[ADC1]);
  EXPECT_TRUE(View.Plot->Layout().Lanes[ADC1].isEmpty());
  EXPECT_GT(View.Plot->Layout().Lanes[0].height(), Height);
  for (QAction* A : View.LaneActions)
    if (A->isChecked()) A->trigger();
  EXPECT_EQ(View.Plot->ShownLanes().count(), 1u);
  EXPECT_EQ(std::count_if(View.LaneActions.begin(), View.LaneActions.end(), [](QAction* A) { return A->isChecked(); }),
            1);
}

TEST(BurstViewLanes, TheLanesShownSurviveARestart) {
  {
    TBurstViewForm View;
    View.show();
    View.LaneActions[ADC1]->trigger();
    View.LaneActions[D2]->trigger();
    View.close();
  }
  TBurstViewForm Again;
  TShownLanes Expected = AllLanes();
  Expected.reset(ADC1).reset(D2);
  EXPECT_EQ(Again.Plot->ShownLanes(), Expected);
  for (std::size_t Lane = 0; Lane < LaneCount; ++Lane)
    EXPECT_EQ(Again.LaneActions[Lane]->isChecked(), Expected[Lane]) << Lane;
}
}  // namespace
