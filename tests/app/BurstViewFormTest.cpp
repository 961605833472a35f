#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <QProgressDialog>
#include <QSplitter>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <string_view>

#include "BurstStreams.h"
#include "FormFixture.h"
#include "support/KnownStream.h"
#include "app/BurstViewForm.h"
#include "app/ShownBurstView.h"
#include "app/BurstViewHost.h"
#include "app/WindowFrame.h"
#include "app/CursorReadout.h"
#include "app/LanePlot.h"
#include "app/Settings.h"
#include "view/ReadoutMeasure.h"
#include "view/SummaryText.h"
#include "logread/MeasureChecks.h"
#include "support/WriteHook.h"
#include "view/TimeText.h"
#include "control/LogFolderCheck.h"
#include "control/MemoLines.h"
#include "platform/Utf8Path.h"

namespace {
using namespace BurstStreams;

// Opening logs from disk, with message boxes recorded.
class TBurstViewOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxShower([this](QWidget*, const TMessageBoxRequest& R) { Boxes.push_back(R); });
  }
  void TearDown() override { SetMessageBoxShower({}); }

  void OpenAndWait(const std::string& Path) {
    View.OpenLog(QString::fromStdString(Path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  }

  TTempDir Dir;
  std::vector<TMessageBoxRequest> Boxes;
  TBurstViewForm View;
};

TEST_F(TBurstViewOpenTest, ALogOpensUpToItsLastWholeLineAndAnythingElseNamesTheFileAndLine) {
  const std::string Line = "0,0,0.5,0,0,0,1,0\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Status;  // the first line shown, or the place the message names
  } Cases[] = {
      {"header only.csv", CsvHeader, HeaderOnlyText},
      {"partial.csv", CsvHeader + Line + "1,0,0.5,0,0,0,1,0\r\n2,0,0.", "Records: 2"},
      {"not a log.txt", "hello\r\nworld\r\n", "line 1"},
      {"bad line.csv", CsvHeader + Line + "1,zero,0.5,0,0,0,1,0\r\n", "line 3"},
  };
  for (const auto& C : Cases) {
    Boxes.clear();
    const std::string Path = Dir / C.Name;
    WriteFile(Path, C.Bytes);
    OpenAndWait(Path);
    if (Boxes.empty()) {
      EXPECT_EQ(View.StatusLabel->text().split('\n').at(0), C.Status) << C.Name;
      continue;
    }
    ASSERT_EQ(Boxes.size(), 1u) << C.Name;
    EXPECT_TRUE(Boxes[0].Text.contains(QString::fromStdString(Path))) << Boxes[0].Text.toStdString();
    EXPECT_TRUE(Boxes[0].Text.contains(C.Status)) << Boxes[0].Text.toStdString();
  }
}

TEST_F(TBurstViewOpenTest, ExportsTheRecordsItShows) {
  const std::string Log = KnownStream::MakeLog();
  WriteFile(Dir / "known.csv", Log);
  OpenAndWait(Dir / "known.csv");
  View.Plot->ZoomToColumns(0, 10);  // a few dozen microseconds from the start
  const TViewRange& R = View.Plot->Range();
  ASSERT_EQ(R.Begin(), 0);
  View.ExportVisibleRange(QString::fromStdString(Dir / "slice.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  // The header and the lines of the microseconds the view shows, byte for byte.
  const std::size_t Header = sizeof CsvHeader - 1;
  std::size_t End = Header;
  for (double T = 0; T < R.End(); ++T) End = Log.find('\n', End) + 1;
  EXPECT_EQ(ReadFile(Dir / "slice.csv"), Log.substr(0, End));
  EXPECT_TRUE(Boxes.empty());
}

// The overview tells the export that the log's time steps back: the visible range's
// lines are taken from all over the log.
TEST_F(TBurstViewOpenTest, ExportsEveryLineOfTheRangeWhereTheTimeStepsBack) {
  WriteFile(Dir / "steps.csv", KnownStream::MakeSteppingLog());
  OpenAndWait(Dir / "steps.csv");
  View.Plot->ZoomToColumns(100, 200);
  // The microseconds the view shows, whole.
  const TViewRange& R = View.Plot->Range();
  const auto FirstUs = static_cast<std::uint32_t>(std::floor(R.Begin()));
  const auto LastUs = static_cast<std::uint32_t>(std::ceil(R.End()) - 1);
  // Within the times that come more than once.
  ASSERT_GT(FirstUs, 500u);
  ASSERT_LT(LastUs, 1999u);
  View.ExportVisibleRange(QString::fromStdString(Dir / "slice.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  EXPECT_EQ(ReadFile(Dir / "slice.csv"), KnownStream::SteppingSlice(FirstUs, LastUs));
  EXPECT_TRUE(Boxes.empty());
}

// A burst armed in the main window on a recorded stream.
class TBurstViewOfMainWindowTest : public TFormTest {
 protected:
  void ArmWithStream(const std::string& Stream, const char* Duration = "0.1", std::uint32_t Chunk = 65536,
                     const char* Pace = "fast") {
    const auto Path = Dir.Path() / ("stream" + std::to_string(++FStreams) + ".bin");
    std::ofstream(Path, std::ios::binary) << Stream;
    const std::string Scenario =
        "stream = " + Path.string() + "\npace = " + Pace + "\nchunk = " + std::to_string(Chunk) + "\n";
    if (Form)
      ASSERT_TRUE(KorvelSimConfigure(Scenario, nullptr));
    else
      Open(Scenario);
    Form->DurationEdit->setText(Duration);
    PrevDigital = 0;
    Form->ArmButton->click();
  }

  TBurstViewForm* View() const { return Form->findChild<TBurstViewForm*>(); }

  std::string Status() const { return View()->StatusLabel->text().split('\n').at(0).toStdString(); }

  // The view's first status line once the burst has stopped and the view has seen it.
  std::string FinalStatus() const {
    EXPECT_TRUE(QTest::qWaitFor([&] { return View()->StatusLabel->text().contains("File: "); }, 20000));
    return Status();
  }

 private:
  int FStreams = 0;
};

TEST_F(TBurstViewOfMainWindowTest, OpensAtArmFollowsTheBurstAndOpensAgainAfterBeingClosed) {
  ArmWithStream(MakeStream(100000 + 5000));
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->isVisible());
  EXPECT_EQ(View()->windowTitle(), BurstViewTitle);
  EXPECT_TRUE(View()->isWindow());
  EXPECT_EQ(FinalStatus(), "Records: 100,001");

  View()->close();
  ASSERT_FALSE(View()->isVisible());
  // The first burst's log may still be draining; Arm comes back once it is closed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  // The next burst finds no trigger: the view says so once it is cancelled.
  const std::string Untriggered = MakeStream(500, false);
  ArmWithStream(Untriggered);
  EXPECT_TRUE(View()->isVisible());
  EXPECT_EQ(Status(), WaitingText);
  ASSERT_TRUE(QTest::qWaitFor([&] { return PrevDigital.load() == std::int32_t{D3}; }, 20000));
  Form->StopButton->click();
  EXPECT_EQ(FinalStatus(), NoTriggerText);
  EXPECT_TRUE(View()->StatusLabel->text().contains(HeaderOnlyText));
}

// At a burst's end the readout shows the whole burst's figures, which the parse
// worker measured as it logged: at once, with no read of the log, and as a reading
// of the log gives them.
TEST_F(TBurstViewOfMainWindowTest, TheBurstsFiguresShowAtItsEndWithoutAReadOfItsLog) {
  ArmWithStream(MakeStream(100000 + 5000));
  EXPECT_EQ(FinalStatus(), "Records: 100,001");
  const TCursorReadout& Readout = *View()->Readout;
  EXPECT_FALSE(Readout.Measuring());
  const TReadout& Shown = Readout.Readout();
  ASSERT_TRUE(Shown.Done());
  TReadout Read = Shown;
  Read.Summary.reset();
  Read.Measurements.reset();
  const std::string Log = (Dir.Path() / Form->LogFNButton->text().toStdString()).string();
  ASSERT_TRUE(MeasureLog(Log, Read, Read, DefaultVelocityWindowUs, nullptr));
  EXPECT_EQ(Read.Summary->Records, Shown.Summary->Records);
  ExpectSameMeasurements(*Read.Measurements, *Shown.Measurements);
}

// A write that failed left the log short of what the worker measured: the figures
// shown are the log's.
TEST_F(TBurstViewOfMainWindowTest, AfterAFailedWriteTheFiguresAreTheLogs) {
  TFullDisk Disk(std::size_t{2} << 20);
  ArmWithStream(MakeStream(400000 + 5000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return View()->StatusLabel->text().contains("File: ") && !View()->Busy(); }, 20000));
  const TCursorReadout& Readout = *View()->Readout;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Readout.Measuring(); }, 20000));
  const std::string Log = ReadFile(Dir.Path() / Form->LogFNButton->text().toStdString());
  const auto Lines = static_cast<std::uint64_t>(std::count(Log.begin(), Log.end(), '\n')) - 1;
  ASSERT_LT(Lines, 400000u);
  const TReadout& Shown = Readout.Readout();
  ASSERT_TRUE(Shown.Done());
  EXPECT_EQ(Lines, Shown.Measurements->Records);
  EXPECT_EQ(Lines, Shown.Summary->Records);
}

// The memo's last word on a burst cut short heads its summary.
TEST_F(TBurstViewOfMainWindowTest, ABurstWhoseDeviceFellSilentSaysSo) {
  ArmWithStream(MakeStream(500), "1");
  const std::string Final = FinalStatus();
  EXPECT_TRUE(Final == "The device sent no data for 2 s." || Final == "The device sent no data for 3 s.") << Final;
  const QStringList Lines = View()->StatusLabel->text().split('\n');
  EXPECT_EQ(Lines.at(1).toStdString(),
            "Cut short at " + ElapsedText(View()->Plot->Snapshot().Summary.LastUs, 1000000) + ".");
  EXPECT_EQ(Lines.at(2), "Records: 500");
}

// Cancel before the duration has elapsed: the summary says where the log ends,
// and the memo keeps its own lines.
TEST_F(TBurstViewOfMainWindowTest, ACancelledBurstSaysItWasCutShort) {
  ArmWithStream(MakeStream(1000000 + 5000), "1", 65536, "realtime");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status().starts_with("Records logged: "); }, 20000));
  Form->StopButton->click();
  const std::string Final = FinalStatus();
  const TLogSummary& Shown = View()->Plot->Snapshot().Summary;
  ASSERT_LT(Shown.LastUs, 1000000u);
  EXPECT_EQ(Final, "Cut short at " + ElapsedText(Shown.LastUs, 1000000) + ".");
  EXPECT_EQ(View()->StatusLabel->text().split('\n').at(1).toStdString(), "Records: " + CountText(Shown.Records));
  EXPECT_FALSE(Form->LogMemo->toPlainText().contains("Cut short"));
  EXPECT_TRUE(Form->LogMemo->toPlainText().contains(StoppedLine));
}

// The user closing the main window during a burst is asked first; closed by the
// program itself (a stop signal, the session ending), it is not.
TEST_F(TBurstViewOfMainWindowTest, ClosingTheWindowDuringABurstAsksFirst) {
  std::vector<QString> Asked;
  bool Stop = false;
  SetQuestionAnswerer([&](QWidget*, const TMessageBoxRequest& R) {
    Asked.push_back(R.Text);
    return Stop;
  });
  // As the platform delivers the window manager's close (its close button, Alt+F4).
  const auto CloseButton = [&] {
    QCloseEvent Close;
    QApplication::sendEvent(Form->windowHandle(), &Close);
  };
  ArmWithStream(MakeStream(1000000 + 5000), "1", 65536, "realtime");
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  ASSERT_TRUE(Form->StopButton->isEnabled());
  CloseButton();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Asked[0].startsWith("A burst is being recorded.")) << Asked[0].toStdString();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Form->StopButton->isEnabled()) << "still recording";
  Stop = true;
  CloseButton();
  EXPECT_EQ(Asked.size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isVisible(); }, 20000));

  Form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  Form->ArmButton->click();
  ASSERT_TRUE(Form->StopButton->isEnabled());
  Form->close();  // as a stop signal and the session's end close it
  EXPECT_EQ(Asked.size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isVisible(); }, 20000));
  SetQuestionAnswerer({});
}

// The figures of a burst being logged change at every poll, so they are not
// selectable; the summary that replaces them is.
TEST_F(TBurstViewOfMainWindowTest, TheSummaryIsSelectableAndTheLiveFiguresAreNot) {
  ArmWithStream(MakeStream(1000000 + 5000), "1", 65536, "realtime");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Status().starts_with("Records logged: "); }, 20000));
  EXPECT_EQ(View()->StatusLabel->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(FinalStatus(), "Records: 1,000,001");
  EXPECT_EQ(View()->StatusLabel->textInteractionFlags(), Qt::TextSelectableByMouse);
}

// A failed write leaves the log with fewer records than the envelope saw: the
// summary is the log's.
TEST_F(TBurstViewOfMainWindowTest, AfterAFailedWriteTheSummaryIsTheLogs) {
  TFullDisk Disk(std::strlen(CsvHeader) + 100000);
  ArmWithStream(MakeStream(100000 + 5000));
  const std::string Final = FinalStatus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  std::string Log;
  for (const std::string& Name : Dir.FileNames())
    if (Name.starts_with("Log ")) Log = ReadFile(Dir.Path() / Name);
  const auto Records = std::count(Log.begin(), Log.end(), '\n') - 1;
  EXPECT_GT(Records, 1000);
  EXPECT_LT(Records, 100001);
  EXPECT_EQ(Final, "Records: " + CountText(static_cast<std::uint64_t>(Records)));
}

// The parse worker drains what it was given after the stop request: the view
// follows until the log is complete, whatever the burst's length and the
// device's buffers.
TEST_F(TBurstViewOfMainWindowTest, TheLiveViewEndsWhereTheLogEnds) {
  const struct {
    const char* Duration;
    std::uint32_t DurationUs;
    std::uint32_t Chunk;
  } Cases[] = {{"0.1", 100000, 4096},  {"0.1", 100000, 65536},  {"0.1", 100000, 1048576},
               {"0.25", 250000, 8192}, {"0.5", 500000, 262144}, {"1", 1000000, 1048576}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Duration) + " s in chunks of " + std::to_string(C.Chunk));
    if (Form) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
    }
    ArmWithStream(MakeStream(static_cast<int>(C.DurationUs) + 5000), C.Duration, C.Chunk);
    FinalStatus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
    const TLogSummary Log = ReadLog((Dir.Path() / Form->LogFNButton->text().toStdString()).string()).Summary;
    ASSERT_EQ(Log.LastUs, C.DurationUs);
    const TLogSummary& Shown = View()->Plot->Snapshot().Summary;
    EXPECT_EQ(Shown.Records, Log.Records);
    EXPECT_EQ(Shown.LastUs, Log.LastUs);
    EXPECT_EQ(View()->Plot->Range().End(), Log.LastUs + 1.0);
    EXPECT_EQ(Status(), "Records: " + CountText(Log.Records));
  }
}

// A file that is not a log, opened with the real message box: the progress is
// gone before the box shows, and a click on its OK closes it. The next log opens.
TEST(BurstViewFailedOpen, TheErrorClosesTheProgressFirstAndOkIsClicked) {
  TTempDir Dir;
  WriteFile(Dir / "saved again.csv", "\"\xB5s\";\"A/D 0\"\r\n0;0,5\r\n");
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  TBurstViewForm View;
  View.show();
  QElapsedTimer BoxShown;
  bool ProgressWithBox = false, GaveUp = false;
  int Clicks = 0;
  QTimer Clicker;
  QObject::connect(&Clicker, &QTimer::timeout, [&] {
    QMessageBox* Box = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* B = qobject_cast<QMessageBox*>(W); B && B->isVisible()) Box = B;
    for (const QProgressDialog* P : View.findChildren<QProgressDialog*>()) ProgressWithBox |= Box && P->isVisible();
    if (!Box) return;
    if (!BoxShown.isValid()) BoxShown.start();
    if (BoxShown.elapsed() > 20000) {  // the click did nothing: free the test
      GaveUp = true;
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* D = qobject_cast<QDialog*>(W); D && D->isVisible()) D->reject();
      return;
    }
    // Well past the progress dialog's own delay before it shows itself.
    if (BoxShown.elapsed() < 800 || (Clicks > 0 && BoxShown.elapsed() < 5000)) return;
    QPushButton* Ok = qobject_cast<QPushButton*>(Box->button(QMessageBox::Ok));
    ASSERT_NE(Ok, nullptr);
    ++Clicks;
    // Through the window system, where a modal dialog above would block it.
    QTest::mouseClick(Box->windowHandle(), Qt::LeftButton, {}, Ok->mapTo(Box, Ok->rect().center()));
  });
  Clicker.start(20);
  View.OpenLog(QString::fromStdString(Dir / "saved again.csv"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QWidgetList Windows = QApplication::topLevelWidgets();
        return !View.Busy() && BoxShown.isValid() && std::none_of(Windows.begin(), Windows.end(), [](QWidget* W) {
          return qobject_cast<QMessageBox*>(W) && W->isVisible();
        });
      },
      60000));
  EXPECT_FALSE(GaveUp);
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(ProgressWithBox);
  EXPECT_TRUE(View.findChildren<QProgressDialog*>().isEmpty());
  Clicker.stop();
  View.OpenLog(QString::fromStdString(Dir / "known.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  EXPECT_EQ(View.StatusLabel->text().split('\n').at(0), "Records: 4,000");
}

// The geometry, the side panel, the lanes' scales and the folders, from one run
// of the view to the next.
TEST(BurstViewSettings, SurviveARestart) {
  TTempDir Dir;
  QRect Placed;
  {
    TBurstViewForm View;
    View.show();
    EXPECT_TRUE(View.SidePanel->isVisible());
    // The least size depends on the system's fonts; taken with the panel shown, as
    // the window keeps that least width until its next resize.
    Placed = QRect(QPoint(40, 50), View.minimumSizeHint().expandedTo(QSize(620, 420)));
    View.setGeometry(Placed);
    View.SidePanelAction->trigger();
    View.Plot->SetScaleMode(static_cast<std::size_t>(TLane::ADC1), TScaleMode::Whole);
    RememberFolderOf(SettingKeys::ExportFolder, QString::fromStdString(Dir / "slice.csv"));
    View.close();
  }
  TBurstViewForm Again;
  EXPECT_FALSE(Again.SidePanel->isVisibleTo(&Again));
  Again.show();
  EXPECT_TRUE(Again.RestoredGeometry());
  EXPECT_EQ(Again.geometry(), Placed);
  EXPECT_FALSE(Again.SidePanel->isVisible());
  EXPECT_FALSE(Again.SidePanelAction->isChecked());
  EXPECT_EQ(Again.Plot->ScaleModes()[static_cast<std::size_t>(TLane::ADC1)], TScaleMode::Whole);
  EXPECT_EQ(Again.Plot->ScaleModes()[static_cast<std::size_t>(TLane::ADC0)], TScaleMode::Visible);
  EXPECT_EQ(std::filesystem::path(LastFolder(SettingKeys::ExportFolder).toStdString()), Dir.Path());
}

class TBurstViewLayoutTest : public TShownBurstView {};

TEST_F(TBurstViewLayoutTest, TheLanesKeepTheirPlaceWhenTheSummaryAndAMessageShow) {
  const QRect Lanes = View.Plot->geometry();
  const QPoint Fit = View.FitButton->mapTo(&View, QPoint());
  View.OpenLog(QString::fromStdString(Dir / "known.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  View.ExportVisibleRange(QString::fromStdString(Dir / "slice.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  EXPECT_EQ(View.StatusLine->text(), "Exported 4,000 lines to slice.csv.");
  QApplication::processEvents();
  EXPECT_EQ(View.Plot->geometry(), Lanes);
  EXPECT_EQ(View.FitButton->mapTo(&View, QPoint()), Fit);
  // The summary sits beside the lanes.
  EXPECT_GT(View.StatusLabel->mapTo(&View, QPoint()).x(), View.Plot->mapTo(&View, View.Plot->rect().topRight()).x());
}

TEST(PlaceBeside, TheViewGoesWhereThereIsRoom) {
  const QRect Screen(0, 0, 1920, 1040);
  const QSize View(960, 640);
  const struct {
    QRect Main;
    QRect Place;
  } Cases[] = {
      {{100, 100, 264, 475}, {372, 100, 960, 640}},   // right of the window
      {{1500, 100, 264, 475}, {532, 100, 960, 640}},  // no room on the right: left of it
      {{840, 600, 264, 475}, {0, 400, 832, 640}},     // neither: the roomier side, narrowed
  };
  for (const auto& C : Cases) EXPECT_EQ(PlaceBeside(C.Main, View, Screen), C.Place) << C.Main.x();
}

// A main window centred on the screen, its frame 272 x 503: its memo from 345
// down, its Arm and Cancel buttons' bottom at 248. The view 1216 x 752 at most,
// 487 x 288 at least.
TEST(PlaceView, BesideWhereItsLeastWidthFitsElseOverTheMemo) {
  const QSize View(1216, 752), Least(487, 288);
  const struct {
    QRect Free, Main;
    TCoverable Coverable;
    QRect Place;
  } Cases[] = {
      // Room on the right for all of it.
      {{0, 0, 1920, 1040}, {824, 268, 272, 503}, {563, 466}, {1104, 268, 816, 752}},
      // Beside, narrowed: the least width fits.
      {{0, 0, 1280, 800}, {504, 148, 272, 503}, {443, 346}, {784, 48, 496, 752}},
      // No room beside: under the buttons, over the memo.
      {{0, 0, 800, 600}, {264, 48, 272, 503}, {343, 246}, {0, 312, 800, 288}},
      // Higher up, the view starts at the memo.
      {{0, 0, 800, 600}, {264, 0, 272, 503}, {295, 198}, {0, 295, 800, 305}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Free.width());
    const QRect Place = PlaceView(C.Main, C.Coverable, View, Least, C.Free);
    EXPECT_EQ(Place, C.Place);
    EXPECT_TRUE(C.Free.contains(Place));
    EXPECT_TRUE(!Place.intersects(C.Main) || Place.top() > C.Coverable.KeepBottom) << "over the buttons";
    EXPECT_GE(Place.width(), Least.width());
    EXPECT_GE(Place.height(), Least.height());
  }
}

// Its least size, with a reference, both cursors and the summary shown, fits an
// 800 x 600 screen with room for the window's frame; as it opens, the lanes take
// at least 60 % of its width.
TEST_F(TBurstViewLayoutTest, TheLanesComeFirstAndTheLeastSizeFitsASmallScreen) {
  EXPECT_GE(View.Plot->width(), 0.6 * View.width());
  for (const char* Open : {"log", "reference"}) {
    const QString Path = QString::fromStdString(Dir / "known.csv");
    std::string_view(Open) == "log" ? View.OpenLog(Path) : View.OpenReference(Path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  }
  TLanePlot& Plot = *View.Plot;
  const int Y = Plot.Layout().Lanes[1].center().y();
  QTest::mouseClick(&Plot, Qt::LeftButton, {}, {TPlotLayout::Gutter + 40, Y});
  QTest::mouseClick(&Plot, Qt::LeftButton, Qt::ControlModifier, {TPlotLayout::Gutter + 200, Y});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Readout->Measuring(); }, 20000));
  QApplication::processEvents();
  const QSize Least = View.minimumSizeHint().expandedTo(View.minimumSize());
  EXPECT_LE(Least.width() + 16, 800);
  EXPECT_LE(Least.height() + 40, 600);
}

TEST(FitInside, AWindowOpensInsideTheFreeScreen) {
  const QRect Free(0, 0, 1024, 740);
  const struct {
    QRect Frame;
    QRect Fitted;
  } Cases[] = {
      {{10, 20, 600, 400}, {10, 20, 600, 400}},    // fits: as it is
      {{300, 200, 976, 680}, {48, 60, 976, 680}},  // moved in from the right and the bottom
      {{-50, 0, 1300, 900}, {0, 0, 1024, 740}},    // larger than the screen: shrunk to it
  };
  for (const auto& C : Cases) EXPECT_EQ(FitInside(C.Frame, Free), C.Fitted) << C.Frame.x();
}

TEST_F(TBurstViewOfMainWindowTest, AClosedViewOpensAgainFromTheMainWindow) {
  Open();
  QAction* ShowView = nullptr;
  for (QAction* A : Form->actions())
    if (A->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_B)) ShowView = A;
  ASSERT_NE(ShowView, nullptr);
  ShowView->trigger();
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->isVisible());
  View()->close();
  EXPECT_FALSE(View()->isVisible());
  ShowView->trigger();
  EXPECT_TRUE(View()->isVisible());
}

// The folder for the logs, chosen in an earlier run, takes the next burst's log;
// the view follows that log.
TEST_F(TBurstViewOfMainWindowTest, TheFolderForTheLogsStaysFromOneRunToTheNext) {
  const TTempDir Logs;
  SetSetting(SettingKeys::LogFolder, QString::fromStdString(Logs.Path().string()));
  ArmWithStream(MakeStream(100000 + 5000));
  EXPECT_EQ(FinalStatus(), "Records: 100,001");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  const std::string Name = Form->LogFNButton->text().toStdString();
  EXPECT_EQ(ReadLog(Logs / Name).Summary.Records, 100001u);
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() / Name));
}

// A folder named in any script takes the log; a setting that names no folder is said
// once in the memo, and the log goes to the working folder.
TEST_F(TBurstViewOfMainWindowTest, TheFolderFromTheSettingsIsCheckedBeforeItTakesALog) {
  const TTempDir Logs;
  const std::filesystem::path Named = Logs.Path() / PathFromUtf8("\u6E2C\u5B9A J\u00FCrgen");
  std::filesystem::create_directory(Named);
  const auto Text = [](const std::filesystem::path& P) { return QString::fromStdU16String(P.u16string()); };
  struct TCase {
    QString Setting;
    std::filesystem::path Folder;
    std::vector<QString> Memo;  // before the burst's own lines
  };
  const TCase Cases[] = {
      {Text(Named), Named, {}},
      {Text(Logs.Path()) + QChar(0) + "x",
       Dir.Path(),
       {QString::fromStdString(LogFolderRefusedLine("holds a NUL character"))}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Utf8FromPath(Case.Folder));
    Form.reset();
    SetSetting(SettingKeys::LogFolder, Case.Setting);
    ArmWithStream(MakeStream(100000 + 5000));
    EXPECT_EQ(FinalStatus(), "Records: 100,001");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
    const std::string Name = Form->LogFNButton->text().toStdString();
    EXPECT_EQ(ReadLog(Utf8FromPath(Case.Folder / Name)).Summary.Records, 100001u);
    std::vector<QString> Expected = Case.Memo;
    Expected.push_back(StartingLine);
    const std::vector<QString> Memo = MemoLines();
    ASSERT_GE(Memo.size(), Expected.size());
    EXPECT_EQ(std::vector<QString>(Memo.begin(), Memo.begin() + Expected.size()), Expected);
  }
}

// The offscreen platform has no application for any file.
TEST_F(TBurstViewOfMainWindowTest, TheMemoSaysWhenNoApplicationOpensTheLog) {
  ArmWithStream(MakeStream(100000 + 5000));
  FinalStatus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  Form->LogFNButton->click();
  const QString Expected = "No application opens " + Form->LogFNButton->text() + ": it is in " +
                           QString::fromStdString(std::filesystem::current_path().string());
  EXPECT_EQ(MemoLines().back(), Expected);
}

TEST_F(TBurstViewOfMainWindowTest, ALogDroppedOnTheMainWindowOpensInTheView) {
  Open();
  const std::string Path = (Dir.Path() / "known.csv").string();
  WriteFile(Path, KnownStream::MakeLog());
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path))});
  // On the memo, which would otherwise take the file's name as text.
  QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->LogMemo->viewport(), &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->LogMemo->viewport(), &Drop);
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View()->Busy(); }, 20000));
  EXPECT_EQ(Status(), "Records: 4,000");
  EXPECT_TRUE(Form->LogMemo->toPlainText().isEmpty());
}
}  // namespace
