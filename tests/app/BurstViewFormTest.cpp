#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <fstream>

#include "BurstStreams.h"
#include "FormFixture.h"
#include "KnownStream.h"
#include "app/BurstViewForm.h"
#include "app/BurstViewHost.h"
#include "app/LanePlot.h"
#include "app/SummaryText.h"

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
    EXPECT_TRUE(Boxes[0].Text.contains(QString::fromStdString(Path)))
        << Boxes[0].Text.toStdString();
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

// A burst armed in the main window on a recorded stream.
class TBurstViewOfMainWindowTest : public TFormTest {
 protected:
  void ArmWithStream(const std::string& Stream) {
    const auto Path = Dir.Path() / ("stream" + std::to_string(++FStreams) + ".bin");
    std::ofstream(Path, std::ios::binary) << Stream;
    const std::string Scenario = "stream = " + Path.string() + "\npace = fast\nchunk = 65536\n";
    if (Form)
      ASSERT_TRUE(KorvelSimConfigure(Scenario, nullptr));
    else
      Open(Scenario);
    Form->DurationEdit->setText("0.1");
    PrevDigital = 0;
    Form->ArmButton->click();
  }

  TBurstViewForm* View() const { return Form->findChild<TBurstViewForm*>(); }

  std::string Status() const { return View()->StatusLabel->text().split('\n').at(0).toStdString(); }

  // The view's first status line once the burst has stopped and the view has seen it.
  std::string FinalStatus() const {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return View()->StatusLabel->text().contains("File: "); }, 20000));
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
  EXPECT_EQ(FinalStatus(), "Records: 100001");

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
  EXPECT_EQ(Status(), "Records: 4000");
  EXPECT_TRUE(Form->LogMemo->toPlainText().isEmpty());
}
TEST(ViewProgram, PrintsTheSummaryWithNoDisplay) {
  TTempDir Dir;
  WriteFile(Dir / "known.csv", KnownStream::MakeLog());
  // An application object would abort on this platform without a display.
  const struct {
    std::string Options;
    int Status;
    std::string Start;
  } Cases[] = {
      {"", 0, R"({"records":4000,"first_us":0,"last_us":3999,)"},
      {"--from 0.001 --to 0.002 ", 0, R"({"records":1001,"first_us":1000,"last_us":2000,)"},
      {"--from 1ms ", 2, "vantrel-view: --from: not seconds: '1ms'\nusage: vantrel-view [LOG] | vantrel-view --summary"},
  };
  for (const auto& C : Cases) {
    const std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                std::string(VANTREL_VIEW) + " --summary " + C.Options + (Dir / "known.csv") +
                                " >" + (Dir / "out.json") + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(Command.c_str())), C.Status) << ReadFile(Dir / "out.json");
    EXPECT_TRUE(ReadFile(Dir / "out.json").starts_with(C.Start)) << ReadFile(Dir / "out.json");
  }
}
}  // namespace
