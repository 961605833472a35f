// The title line of a saved or copied picture: the log's name, the burst's time
// and the cursors' Δt, in the PNG, the PDF and on the clipboard alike.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <regex>

#include "support/KnownStream.h"
#include "app/BurstViewForm.h"
#include "app/LanePlot.h"
#include "view/PictureTitle.h"
#include "app/SavedPicture.h"
#include "support/TempDir.h"

namespace {

// The title joins up to three parts with dashes: the file name without its folder, the time read
// from that name, and B minus A if both cursors are placed. So 251000 - 1000 µs gives 250 ms, and
// 1000 - 3000.25 gives -2.00025 ms, the sign showing B before A. An empty path leaves out the name
// and its dash.
TEST(PictureTitle, NamesTheLogItsBurstTimeAndTheCursorsDeltaT) {
  const std::optional<double> None;
  const struct {
    const char* Path;
    std::optional<double> A, B;
    const char* Title;
  } Cases[] = {
      {"/logs/Log 20270104_135630.csv", None, None, "Log 20270104_135630.csv \u2014 burst 2027-01-04 13:56:30"},
      {"Log 20270104_135630_12.csv", None, None, "Log 20270104_135630_12.csv \u2014 burst 2027-01-04 13:56:30"},
      {"/logs/Log 20270104_135630.csv", 1000, 251000,
       "Log 20270104_135630.csv \u2014 burst 2027-01-04 13:56:30 \u2014 \u0394t (B \u2212 A) 250 ms"},
      {"/logs/Log 20270104_135630.csv", 1000, None, "Log 20270104_135630.csv \u2014 burst 2027-01-04 13:56:30"},
      {"/logs/Log 20270104_135630.csv", None, 1000, "Log 20270104_135630.csv \u2014 burst 2027-01-04 13:56:30"},
      {"known.csv", 3000.25, 1000, "known.csv \u2014 \u0394t (B \u2212 A) -2.00025 ms"},
      // Names of other forms hold no time.
      {"Log 20270104-135630.csv", None, None, "Log 20270104-135630.csv"},
      {"Log 20270104_135630.csv.bak", None, None, "Log 20270104_135630.csv.bak"},
      {"Log 2027014_135630.csv", None, None, "Log 2027014_135630.csv"},
      {"Log 20270104_135630_.csv", None, None, "Log 20270104_135630_.csv"},
      {"", 0, 8, "\u0394t (B \u2212 A) 8 \u00B5s"},
  };
  for (const auto& C : Cases) {
    TCursors Cursors;
    // Tests whether there is a value, not the value itself, so a cursor at 0 µs is still placed,
    // as in the last case.
    if (C.A) Cursors.Place(TCursorId::A, *C.A);
    if (C.B) Cursors.Place(TCursorId::B, *C.B);
    EXPECT_EQ(PictureTitle(C.Path, Cursors), C.Title) << C.Path;
  }
}

// The document's /Title: a literal string of UTF-16 with a byte order mark, octal
// escapes and escaped parentheses.
QString PdfTitle(const std::string& Pdf) {
  std::size_t At = Pdf.find("/Title (");
  if (At == std::string::npos) return {};
  std::string Bytes;
  // The 8 is the length of the text searched for. A bare parenthesis ends the string, as escaped
  // ones are consumed in the loop's body.
  for (At += 8; At < Pdf.size() && Pdf[At] != ')'; ++At) {
    if (Pdf[At] != '\\') {
      Bytes += Pdf[At];
      continue;
    }
    int Octal = 0, Digits = 0;
    // Takes up to three octal digits and stops on the last one: \376 gives 3 * 64 + 7 * 8 + 6 =
    // 254, the mark's first byte 0xFE. With no digits, the character after the backslash is taken
    // as it is.
    for (; Digits < 3 && At + 1 < Pdf.size() && Pdf[At + 1] >= '0' && Pdf[At + 1] <= '7'; ++Digits)
      Octal = Octal * 8 + (Pdf[++At] - '0');
    Bytes += Digits > 0 ? static_cast<char>(Octal) : Pdf[++At];
  }
  if (!Bytes.starts_with("\xFE\xFF")) return {};
  QString Text;
  // Starts after the mark and joins the bytes high one first, so 03 94 becomes U+0394, the Δ.
  // Without the unsigned casts a byte such as 0x94 could be sign-extended and spoil the high half.
  for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
    Text += QChar(
        static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) << 8 | static_cast<unsigned char>(Bytes[I + 1])));
  return Text;
}

// Lanes too narrow for the title take it on more lines, cut nowhere.
TEST(PictureTitle, WrapsWhereTheLanesAreNarrow) {
  QWidget Lanes;
  Lanes.resize(800, 300);
  const QString Title = QString::fromStdString(PictureTitle("Log 20270104_135630.csv", TCursors()));
  const int OneLine = TitleHeight(Lanes, Title);
  EXPECT_EQ(OneLine, TitleHeight(Lanes, "x"));
  // Half the title's width forces at least a second line; breaking between words may need a third,
  // hence the lower bound below.
  Lanes.resize(Lanes.fontMetrics().horizontalAdvance(Title) / 2, 300);
  EXPECT_GE(TitleHeight(Lanes, Title), OneLine + Lanes.fontMetrics().lineSpacing());
}

// Opens the known log in a real view, under a name that holds a burst time, and waits until
// loading is over, so the tests start from a settled plot.
class TPictureTitleTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Log(), KnownStream::MakeLog());
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    View.OpenLog(QString::fromStdString(Log()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  }
  std::string Log() const { return Dir / "Log 20270104_135630.csv"; }
  // Only the strip above the lanes, so a cursor drawn in the lanes makes no difference.
  // TitleHeight is in widget units and the image in device pixels, hence the ratio.
  QImage TitleRow() const {
    const QString Title = QString::fromStdString(PictureTitle(Log(), View.Plot->Cursors()));
    const QImage Picture = TitledImage(*View.Plot, Title);
    return Picture.copy(0, 0, Picture.width(), TitleHeight(*View.Plot, Title) * View.Plot->devicePixelRatio());
  }

  // Declared before View, so the view is destroyed first and its log's folder after it.
  TTempDir Dir;
  TBurstViewForm View;
};

TEST_F(TPictureTitleTest, TheTitleLineTakesInTheCursorsAndThePdfCarriesIt) {
  const QImage Before = TitleRow();
  View.Plot->JumpTo(1000);
  EXPECT_EQ(TitleRow(), Before);  // one cursor: no Δt
  QTest::keyClick(View.Plot, Qt::Key_B);
  EXPECT_NE(TitleRow(), Before);
  // The PDF's page is the title line's height taller than the lanes, and names it.
  ASSERT_TRUE(View.SaveImage(QString::fromStdString(Dir / "lanes.pdf")));
  const std::string Pdf = ReadFile(Dir / "lanes.pdf");
  // The matches point into Pdf, which therefore has to outlive them.
  std::smatch Box;
  ASSERT_TRUE(std::regex_search(Pdf, Box, std::regex(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])")));
  EXPECT_EQ(std::stod(Box.str(1)), View.Plot->width());
  const QString Title = QString::fromStdString(PictureTitle(Log(), View.Plot->Cursors()));
  EXPECT_EQ(std::stod(Box.str(2)), View.Plot->height() + TitleHeight(*View.Plot, Title));
  // Makes sure the comparison below covers a character outside ASCII.
  ASSERT_TRUE(Title.contains("\u0394t"));
  EXPECT_EQ(PdfTitle(Pdf), Title);
}

}  // namespace
