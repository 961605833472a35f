// A reference burst beside the burst: aligned at its trigger, read at the cursors,
// measured over the same range, and drawn muted under the burst.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include "support/KnownStream.h"
#include "app/BurstViewForm.h"
#include "app/Colours.h"
#include "app/CursorReadout.h"
#include "app/LanePainter.h"
#include "app/LanePlot.h"
#include "view/ReadoutMeasure.h"
#include "logread/SummaryJson.h"
#include "support/TempDir.h"

namespace {
using namespace KnownStream;

// A slice of another burst: its lines from 1000 µs to 4999 µs after its trigger.
// A/D 0 the known ramp, A/D 1 at 1.5 V (the known log's at 0.5 V), the count
// equal to the time, a square wave of 2 kHz on D2 and D3 low throughout.
constexpr std::uint32_t ReferenceFirstUs = 1000;
std::string ReferenceLog() {
  std::string Log = CsvHeader;
  for (std::uint32_t T = ReferenceFirstUs; T < 5000; ++T)
    Log += std::to_string(T) + "," + FormatGeneral(T * RampStep) + ",1.5," + std::to_string(T) + ",0,0," +
           ((T / 250) % 2 ? "1" : "0") + ",0\r\n";
  return Log;
}

class TReferenceTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Known, MakeLog());
    WriteFile(Reference, ReferenceLog());
  }
  TTempDir Dir;
  const std::string Known = (Dir.Path() / "known.csv").string();
  const std::string Reference = (Dir.Path() / "reference.csv").string();
};

TReadout Between(double AUs, double BUs) {
  TReadout R;
  R.AUs = AUs;
  R.BUs = BUs;
  R.BetweenCursors = true;
  R.Range = {static_cast<std::uint32_t>(std::ceil(AUs)), static_cast<std::uint32_t>(std::floor(BUs))};
  return R;
}

std::vector<std::string> Values(const std::vector<TReadoutRow>& Rows, const std::string& Name) {
  for (const TReadoutRow& R : Rows)
    if (R.Name == Name) return R.Values;
  return {"(no row " + Name + ")"};
}

// Both logs count from their trigger: the reference's line at 2600 µs is read at
// the cursor at 2600 µs, not its line 2600 µs after its first.
TEST_F(TReferenceTest, ReadAtTheCursorsAndMeasuredAsEachLogAlone) {
  TReadout Side = Between(400.4, 2600.7);
  Side.Reference.emplace();
  ASSERT_TRUE(MeasureLog(Known, Side, Side, DefaultVelocityWindowUs, nullptr));
  ASSERT_TRUE(MeasureLog(Reference, Side, *Side.Reference, DefaultVelocityWindowUs, nullptr));
  ASSERT_TRUE(Side.Reference->AtA && Side.Reference->AtB);
  EXPECT_EQ(ReferenceFirstUs, Side.Reference->AtA->TimeUs) << "before its first line: the first";
  EXPECT_EQ(2600u, Side.Reference->AtB->TimeUs);
  EXPECT_EQ(2600, Side.Reference->AtB->Quad);
  EXPECT_EQ(1.5, Side.Reference->AtB->Volts[1]);
  EXPECT_EQ(400u, Side.AtA->TimeUs);
  ASSERT_TRUE(Side.Done() && Side.Reference->Done());
  EXPECT_EQ(ReferenceFirstUs, Side.Reference->Summary->FirstUs);
  EXPECT_EQ(2600u - ReferenceFirstUs + 1, Side.Reference->Summary->Records);
  EXPECT_EQ(2000.0, Side.Reference->Measurements->Digital[2].FrequencyHz);

  // Each log measured alone over the same range gives the same figures, shown
  // in its column in the same order (the dashes of rows that only the other
  // log has left out).
  const std::vector<TReadoutRow> Rows = ReadoutRows(Side);
  const auto Header = std::find_if(Rows.begin(), Rows.end(), [](const TReadoutRow& R) { return R.Name.empty(); });
  ASSERT_NE(Header, Rows.end());
  EXPECT_EQ((std::vector<std::string>{"burst", "reference"}), Header->Values);
  for (const auto& [Path, Column] : {std::pair(Known, 0), std::pair(Reference, 1)}) {
    TReadout Alone = Between(400.4, 2600.7);
    ASSERT_TRUE(MeasureLog(Path, Alone, Alone, DefaultVelocityWindowUs, nullptr));
    const TMeasured& Measured = Column == 1 ? *Side.Reference : Side;
    EXPECT_EQ(SummaryJson(*Alone.Summary, *Alone.Measurements), SummaryJson(*Measured.Summary, *Measured.Measurements));
    const std::vector<TReadoutRow> AloneRows = ReadoutRows(Alone);
    const auto Title = std::find_if(AloneRows.begin(), AloneRows.end(),
                                    [](const TReadoutRow& R) { return R.Name == "Between the cursors"; });
    ASSERT_NE(Title, AloneRows.end());
    std::vector<std::string> Expected, Shown;
    for (auto Row = Title + 1; Row != AloneRows.end(); ++Row)
      std::copy_if(Row->Values.begin(), Row->Values.end(), std::back_inserter(Expected),
                   [](const std::string& V) { return V != "\u2014"; });
    for (auto Row = Header + 1; Row != Rows.end(); ++Row) {
      ASSERT_EQ(2u, Row->Values.size()) << Row->Name;
      if (Row->Values[Column] != "\u2014") Shown.push_back(Row->Values[Column]);
    }
    EXPECT_EQ(Expected, Shown) << Path;
  }
}

// Rows that only one log has (a lane with edges in one only) keep their order,
// with a dash on the other side.
TEST_F(TReferenceTest, RowsOfOneLogOnlyKeepTheirPlace) {
  TReadout Side = Between(400.4, 2600.7);
  Side.Reference.emplace();
  ASSERT_TRUE(MeasureLog(Known, Side, Side, DefaultVelocityWindowUs, nullptr));
  ASSERT_TRUE(MeasureLog(Reference, Side, *Side.Reference, DefaultVelocityWindowUs, nullptr));
  const std::vector<TReadoutRow> Rows = ReadoutRows(Side);
  std::vector<std::string> Names;
  for (const TReadoutRow& R : Rows)
    if (R.Name.rfind("D2 ", 0) == 0 || R.Name.rfind("D3 ", 0) == 0) Names.push_back(R.Name);
  const std::vector<std::string> Expected = {
      "D2 rising", "D2 falling", "D2 freq", "D2 duty", "D2 high min", "D2 high max", "D2 low min", "D2 low max",
      "D3 rising", "D3 falling", "D3 freq", "D3 duty", "D3 high min", "D3 high max", "D3 low min", "D3 low max"};
  EXPECT_EQ(Expected, Names);
  EXPECT_EQ((std::vector<std::string>{"\u2014", "2000 Hz"}), Values(Rows, "D2 freq"));
  EXPECT_EQ((std::vector<std::string>{"\u2014", "50 %"}), Values(Rows, "D2 duty"));
  EXPECT_EQ((std::vector<std::string>{"1000 Hz", "\u2014"}), Values(Rows, "D3 freq"));
  EXPECT_EQ((std::vector<std::string>{"0", "3"}), Values(Rows, "D2 rising"));  // at 1250, 1750 and 2250 µs
  // Both the count at the first and the last line, split from one row.
  EXPECT_EQ((std::vector<std::string>{"0", "1000"}), Values(Rows, "Quad start"));
  EXPECT_EQ((std::vector<std::string>{"0", "2600"}), Values(Rows, "Quad end"));
  // The values at each cursor, the reference's beside the burst's.
  const auto At = [&](const std::string& Section, const std::string& Lane) {
    auto Row = std::find_if(Rows.begin(), Rows.end(), [&](const TReadoutRow& R) { return R.Name == Section; });
    EXPECT_EQ((std::vector<std::string>{"burst", "reference"}), Row->Values);
    Row = std::find_if(Row, Rows.end(), [&](const TReadoutRow& R) { return R.Name == Lane; });
    return Row->Values;
  };
  EXPECT_EQ((std::vector<std::string>{"0", "1000"}), At("Values at A", "Quad"));
  EXPECT_EQ((std::vector<std::string>{"0", "2600"}), At("Values at B", "Quad"));
  EXPECT_EQ((std::vector<std::string>{"0.5 V", "1.5 V"}), At("Values at B", "A/D 1"));
  // The text keeps each column aligned: the reference's first column starts
  // where its title does (counted in code points, a dash being one).
  const std::string Text = ReadoutText(Rows);
  const auto Column = [&](const std::string& Word, const std::string& After) {
    const std::size_t At = Text.find(Word, Text.find(After));
    const std::size_t Line = Text.rfind('\n', At) + 1;
    return std::count_if(Text.begin() + static_cast<std::ptrdiff_t>(Line),
                         Text.begin() + static_cast<std::ptrdiff_t>(At), [](char C) { return (C & 0xC0) != 0x80; });
  };
  EXPECT_EQ(Column("reference", "\nBetween"), Column("2000 Hz", "D2 freq")) << Text;
  EXPECT_EQ(Column("reference", "\nBetween"), Column("\u2014", "D3 freq")) << Text;
  const std::string Json = ReadoutJson(Side);
  EXPECT_NE(std::string::npos, Json.find(",\"reference\":{\"at_a\":{\"time_us\":1000,")) << Json;
  EXPECT_NE(std::string::npos, Json.find(SummaryJson(*Side.Reference->Summary, *Side.Reference->Measurements) + "}}"));
  EXPECT_NE(std::string::npos, ReadoutJson(Between(1, 2)).find(",\"reference\":null}"));
}

// Through the window: the reference opened beside the log is measured by the
// readout's worker at the cursors, and cleared again.
TEST_F(TReferenceTest, TheViewMeasuresTheReferenceBesideTheBurst) {
  TBurstViewForm View;
  View.resize(1200, 640);
  View.show();
  View.OpenLog(QString::fromStdString(Known));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  View.OpenReference(QString::fromStdString(Reference));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  EXPECT_TRUE(View.Plot->HasReference());
  TLanePlot& Plot = *View.Plot;
  const auto X = [&](double Us) {
    return TPlotLayout::Gutter + static_cast<int>(std::lround(Plot.Range().ColumnAt(Us)));
  };
  const int Y = TPlotLayout(Plot.size()).Lanes[1].center().y();
  QTest::mouseClick(&Plot, Qt::LeftButton, {}, {X(1500), Y});
  QTest::mouseClick(&Plot, Qt::LeftButton, Qt::ControlModifier, {X(3500), Y});
  // The overviews' figures at once, until the worker has measured both logs.
  const QString Approximate = View.Readout->Text->toPlainText();
  EXPECT_TRUE(Approximate.contains("\u2248 Records")) << Approximate.toStdString();
  EXPECT_TRUE(Approximate.contains("\u2248 A/D 1 max")) << Approximate.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Readout->Measuring(); }, 20000));
  EXPECT_FALSE(View.Readout->Text->toPlainText().contains("\u2248"));
  const TReadout& Shown = View.Readout->Readout();
  ASSERT_TRUE(Shown.Reference && Shown.Reference->Done() && Shown.Reference->AtB);
  TReadout Alone = Shown;
  Alone.Reference.reset();
  ASSERT_TRUE(MeasureLog(Reference, Alone, Alone, DefaultVelocityWindowUs, nullptr));
  EXPECT_EQ(SummaryJson(*Alone.Summary, *Alone.Measurements),
            SummaryJson(*Shown.Reference->Summary, *Shown.Reference->Measurements));
  EXPECT_EQ(static_cast<std::int32_t>(std::floor(*Shown.BUs)), Shown.Reference->AtB->Quad);
  EXPECT_EQ(QString::fromStdString(ReadoutText(ReadoutRows(Shown, {}, TReadoutForm::Shown))),
            View.Readout->Text->toPlainText());
  // A value's tooltip: as the log writes it.
  QPlainTextEdit& Text = *View.Readout->Text;
  const QTextBlock Block = Text.document()->find("A/D 0 max").block();
  ASSERT_TRUE(Block.isValid());
  QTextCursor At(Block);
  At.setPosition(Block.position() + static_cast<int>(Block.text().lastIndexOf(" mV")) - 1);
  Text.setTextCursor(At);
  Text.ensureCursorVisible();
  const QRect Char = Text.cursorRect(At);
  const QString Exact = QString::fromStdString(FormatGeneral(Shown.Reference->Summary->Lanes[0].Max) + " V");
  EXPECT_EQ(Exact, View.Readout->ExactValueAt(Char.center() + QPoint(2, 0))) << Block.text().toStdString();
  EXPECT_FALSE(Block.text().contains(Exact));
  EXPECT_EQ(QString(), View.Readout->ExactValueAt(Text.cursorRect(QTextCursor(Block)).center()));

  View.ClearReference();
  EXPECT_FALSE(View.Plot->HasReference());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Readout->Measuring(); }, 20000));
  EXPECT_FALSE(View.Readout->Readout().Reference);
  EXPECT_TRUE(View.Readout->Readout().Done());
}

// Pixels of a column of a lane: how many are of a colour between the
// background and the lane's own (muted), and how many are far from the background.
struct TColumnPixels {
  int Muted = 0, Full = 0;
};

// With the cursors placed, the reference's A/D 1 (1.5 V) is drawn muted above
// the burst's (0.5 V) where it has lines, from 1000 µs on (read between the grid
// lines and the cursors), and its A/D 0 (the same ramp) lies under the burst's:
// not a muted pixel shows there. In the light colours and the dark.
TEST_F(TReferenceTest, DrawnMutedUnderTheBurst) {
  for (const bool Dark : {false, true}) {
    UseDarkColours(Dark);
    TLanePlot Plot;
    Plot.resize(TPlotLayout::Gutter + 400 + TPlotLayout::RightMargin, 480);
    Plot.SetLog(Known);
    Plot.SetSnapshot(ReadSnapshot(Known), false);
    Plot.SetReference(Reference, ReadSnapshot(Reference));
    Plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Plot));
    const TPlotLayout Layout(Plot.size());
    const auto X = [&](double Us) {
      return Layout.Plot.left() + static_cast<int>(std::lround(Plot.Range().ColumnAt(Us)));
    };
    const int Middle = Layout.Lanes[static_cast<std::size_t>(TLane::ADC1)].center().y();
    QTest::mouseClick(&Plot, Qt::LeftButton, {}, {X(1500), Middle});
    QTest::mouseClick(&Plot, Qt::LeftButton, Qt::ControlModifier, {X(3000), Middle});
    const QImage Image = Plot.grab().toImage();
    const QColor Background = Plot.palette().color(QPalette::Base);
    // The cursors cross the lanes over the reference too: A red, B blue.
    int Red = 0, Blue = 0;
    for (int Y = Layout.Plot.top(); Y <= Layout.Plot.bottom(); ++Y) {
      Red += qRed(Image.pixel(X(1500), Y)) > 150 && qGreen(Image.pixel(X(1500), Y)) < 80;
      Blue += qBlue(Image.pixel(X(3000), Y)) > 150 && qRed(Image.pixel(X(3000), Y)) < 80;
    }
    EXPECT_GE(Red, Layout.Plot.height() / 3) << "dark " << Dark;
    EXPECT_GE(Blue, Layout.Plot.height() / 3) << "dark " << Dark;
    // Each pixel's distance from the background, down a lane at a time.
    const auto Distances = [&](TLane Lane, double Us) {
      const QRect R = Layout.Lanes[static_cast<std::size_t>(Lane)];
      std::vector<int> Out;
      for (int Y = R.top() + 2; Y < R.bottom() - 1; ++Y) {
        const QColor C = Image.pixelColor(X(Us), Y);
        Out.push_back(std::abs(C.red() - Background.red()) + std::abs(C.green() - Background.green()) +
                      std::abs(C.blue() - Background.blue()));
      }
      return Out;
    };
    // The burst's own colour: the farthest from the background before the
    // reference's first line.
    const auto Count = [&](TLane Lane, double Us) {
      const std::vector<int> Before = Distances(Lane, 750);
      const int Burst = *std::max_element(Before.begin(), Before.end());
      TColumnPixels P;
      for (const int D : Distances(Lane, Us)) {
        P.Full += D > Burst * 3 / 4;
        P.Muted += D > 60 && D < Burst / 2;  // well clear of the ground, well short of the lane
      }
      return P;
    };
    EXPECT_GE(Count(TLane::ADC1, 2250).Muted, 1) << "the reference, muted, dark " << Dark;
    EXPECT_EQ(0, Count(TLane::ADC1, 750).Muted) << "none before its first line, dark " << Dark;
    EXPECT_GE(Count(TLane::ADC1, 750).Full, 1) << "the burst, dark " << Dark;
    EXPECT_EQ(0, Count(TLane::ADC0, 2250).Muted) << "under the burst's same ramp, dark " << Dark;
    // Fitted, the time axis takes in the reference's last line, and lets it go again.
    EXPECT_EQ(0, Plot.Range().Begin());
    EXPECT_EQ(5000, Plot.Range().End());
    Plot.SetReference({}, nullptr);
    EXPECT_EQ(Records, Plot.Range().End());
  }
  UseDarkColours(false);
}
}  // namespace
// Shown beside the reference in engineering units, one quantity a row and
// narrow enough for the readout's least width; the exact form holds the same
// rows with the values as the log writes them.
TEST_F(TReferenceTest, ShownInEngineeringUnitsOneQuantityARow) {
  TReadout Side = Between(400.4, 2600.7);
  Side.Reference.emplace();
  ASSERT_TRUE(MeasureLog(Known, Side, Side, DefaultVelocityWindowUs, nullptr));
  ASSERT_TRUE(MeasureLog(Reference, Side, *Side.Reference, DefaultVelocityWindowUs, nullptr));
  TLaneScaling Scaling;
  Scaling.CountsPerRev = 1000;
  const std::vector<TReadoutRow> Shown = ReadoutRows(Side, Scaling, TReadoutForm::Shown);
  const std::vector<TReadoutRow> Exact = ReadoutRows(Side, Scaling, TReadoutForm::Exact);
  ASSERT_EQ(Shown.size(), Exact.size());
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    EXPECT_EQ(Shown[I].Name, Exact[I].Name);
    EXPECT_EQ(Shown[I].Values.size(), Exact[I].Values.size()) << Shown[I].Name;
    EXPECT_LE(Shown[I].Values.size(), 2u) << Shown[I].Name;
    for (const std::string& V : Shown[I].Values)
      EXPECT_EQ(std::string::npos, V.find('(')) << Shown[I].Name << ": " << V;
  }
  const std::string Text = ReadoutText(Shown);
  for (std::size_t From = 0, To; (To = Text.find('\n', From)) != std::string::npos; From = To + 1) {
    const std::string Line = Text.substr(From, To - From);
    EXPECT_LE(std::count_if(Line.begin(), Line.end(), [](char C) { return (C & 0xC0) != 0x80; }), 48) << Line;
  }
  const struct {
    std::string Name;
    std::vector<std::string> Shown, Exact;
  } Cases[] = {
      {"A/D 0 max", {"634.766 mV", "634.766 mV"}, {"0.634765625 V", "0.634765625 V"}},
      {"A/D 1 mean", {"500 mV", "1.5 V"}, {"0.5 V", "1.5 V"}},
      {"First", {"401 \u00B5s", "1 ms"}, {"401 \u00B5s", "1000 \u00B5s"}},
      {"Quad end", {"0 counts", "2600 counts"}, {"0", "2600"}},
      {"Quad velocity", {"0 counts/s", "1 Mcounts/s"}, {"0 counts/s", "1000000 counts/s"}},
      {"Quad rev/min", {"0 rev/min", "60000 rev/min"}, {"0 rev/min", "60000 rev/min"}},
      {"Largest gap", {"0 s", "0 s"}, {"0 \u00B5s", "0 \u00B5s"}},
      {"D2 freq", {"\u2014", "2 kHz"}, {"\u2014", "2000 Hz"}},
      {"D3 high max", {"500 \u00B5s", "\u2014"}, {"500 \u00B5s", "\u2014"}},
      {"B", {"2.6 ms"}, {"2600 \u00B5s"}},  // the time of the line shown
      {"1/\u0394t", {"454.545 Hz"}, {"454.545454545455 Hz"}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Shown, Values(Shown, C.Name)) << C.Name;
    EXPECT_EQ(C.Exact, Values(Exact, C.Name)) << C.Name;
  }
  // The values at the cursors, the revolutions and rev/min on rows of their own.
  const auto AtB =
      std::find_if(Shown.begin(), Shown.end(), [](const TReadoutRow& R) { return R.Name == "Values at B"; });
  ASSERT_NE(AtB, Shown.end());
  const std::vector<TReadoutRow> B(AtB + 1, AtB + 12);
  EXPECT_EQ((std::vector<std::string>{"0 counts", "2600 counts"}), Values(B, "Quad"));
  EXPECT_EQ((std::vector<std::string>{"0 rev", "2.6 rev"}), Values(B, "Quad rev"));
  EXPECT_EQ((std::vector<std::string>{"1", "0"}), Values(B, "D2"));
  EXPECT_EQ((std::vector<std::string>{"0 rev/min", "60000 rev/min"}), Values(B, "Velocity rev/min"));
}
