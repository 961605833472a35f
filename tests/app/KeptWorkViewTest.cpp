// What the user made of a log in the burst view comes back when the log is opened
// again, also after a re-arm replaced the view; a file that does not fit the log is
// said once and left aside; a slice exported as a log carries its markers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "BurstStreams.h"
#include "FormFixture.h"
#include "support/KnownStream.h"
#include "app/BurstViewForm.h"
#include "view/KeptWork.h"
#include "app/LanePlot.h"
#include "app/MarkerPanel.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr char LogName[] = "Log 20270104_135630.csv";

std::optional<TKeptFile> KeptFileOf(const std::string& Log) { return ParseKeptWork(ReadFile(Log + ".vantrel.json")); }

std::vector<std::string> NamesOf(const TLanePlot& Plot) {
  std::vector<std::string> Names;
  for (const TMarker& M : Plot.Markers().All()) Names.push_back(M.Name);
  return Names;
}

class TKeptWorkViewTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Log(), KnownStream::MakeLog());
    WriteFile(Dir / "other.csv", KnownStream::MakeLog().substr(0, 2000));
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }
  std::string Log() const { return Dir / LogName; }
  void OpenAndWait(const std::string& Path) {
    View.OpenLog(QString::fromStdString(Path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  }
  // Markers at 1000 and 3000 µs and A at 3000; then, after the last marker, zoomed
  // in and B placed in the middle.
  void MakeWork() {
    View.Plot->ZoomToColumns(0, View.Plot->Range().Columns() * 0.9);
    View.Plot->JumpTo(1000);
    View.Plot->AddMarker("");
    View.Plot->JumpTo(3000);
    View.Plot->AddMarker("late");
    View.Plot->ZoomAt(0.5, 10);
    QTest::keyClick(View.Plot, Qt::Key_B);
  }

  TTempDir Dir;
  TBurstViewForm View;
};

TEST_F(TKeptWorkViewTest, MarkersCursorsAndRangeComeBackWhenTheLogIsOpenedAgain) {
  OpenAndWait(Log());
  MakeWork();
  // Markers are on the disk as soon as they are set.
  ASSERT_TRUE(KeptFileOf(Log()));
  EXPECT_EQ(KeptFileOf(Log())->Work.Markers, View.Plot->Markers().All());
  const TKeptWork Made = View.Plot->Work();
  ASSERT_TRUE(Made.CursorA && Made.CursorB && Made.RangeUs);
  // The zoom and B wait until they settle, or until another log replaces the view.
  EXPECT_NE(KeptFileOf(Log())->Work, Made);
  OpenAndWait(Dir / "other.csv");
  EXPECT_TRUE(View.Plot->Markers().All().empty());
  EXPECT_EQ(KeptFileOf(Log())->Work, Made);
  EXPECT_FALSE(fs::exists(Dir / "other.csv.vantrel.json"));
  OpenAndWait(Log());
  EXPECT_EQ(View.Plot->Work(), Made);
  EXPECT_EQ(NamesOf(*View.Plot), (std::vector<std::string>{"M1", "late"}));
  EXPECT_EQ(View.Markers->List->count(), 2);
  EXPECT_EQ(View.StatusLine->text(), "");
  // The numbering goes on after the markers read back.
  View.Plot->AddMarker("");
  EXPECT_EQ(View.Plot->Markers().NextName(), "M4");
}

TEST_F(TKeptWorkViewTest, AFileThatDoesNotFitTheLogIsSaidOnceAndLeftAside) {
  OpenAndWait(Log());
  MakeWork();
  OpenAndWait(Dir / "other.csv");
  std::ofstream(Log(), std::ios::binary | std::ios::app) << "4000,0,0,0,0,0,0,0\r\n";
  OpenAndWait(Log());
  EXPECT_TRUE(View.Plot->Markers().All().empty());
  EXPECT_TRUE(View.Plot->Range().Fitted());
  EXPECT_EQ(View.StatusLine->text().toStdString(),
            std::string(LogName) + ".vantrel.json was left aside: it was saved for a log of other content.");
  // Moving about says nothing more, and writes nothing until there is work.
  View.Plot->ZoomAt(0.5, 10);
  View.Plot->Fit();
  EXPECT_EQ(KeptFileOf(Log())->Log.Size, fs::file_size(Log()) - 20);
  // Work on the log as it is now replaces the file, and comes back without a word.
  View.Plot->JumpTo(2000);
  View.Plot->AddMarker("new");
  OpenAndWait(Dir / "other.csv");
  WriteFile(Dir / "other.csv.vantrel.json", "not JSON");
  OpenAndWait(Dir / "other.csv");
  EXPECT_EQ(View.StatusLine->text(),
            "other.csv.vantrel.json was left aside: it is not a file of kept work this program reads.");
  OpenAndWait(Log());
  EXPECT_EQ(NamesOf(*View.Plot), std::vector<std::string>{"new"});
  EXPECT_EQ(View.StatusLine->text(), "");
}

TEST_F(TKeptWorkViewTest, ASliceExportedAsALogCarriesTheMarkersInsideIt) {
  OpenAndWait(Log());
  View.Plot->JumpTo(100);
  View.Plot->AddMarker("inside");
  View.Plot->JumpTo(3900);
  View.Plot->AddMarker("outside");
  View.Plot->ZoomToColumns(0, View.Plot->Range().ColumnAt(1000));
  View.ExportVisibleRange(QString::fromStdString(Dir / "slice.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  const std::optional<TKeptFile> Carried = KeptFileOf(Dir / "slice.csv");
  ASSERT_TRUE(Carried);
  EXPECT_EQ(Carried->Log.Name, "slice.csv");
  EXPECT_EQ(Carried->Work.Markers, (std::vector<TMarker>{{"inside", 100}}));
  EXPECT_FALSE(Carried->Work.CursorA || Carried->Work.RangeUs);
  OpenAndWait(Dir / "slice.csv");
  EXPECT_EQ(NamesOf(*View.Plot), std::vector<std::string>{"inside"});
  EXPECT_EQ(View.StatusLine->text(), "");
  // An export that holds none of them brings no file.
  View.Plot->ZoomToColumns(View.Plot->Range().ColumnAt(500), View.Plot->Range().Columns());
  View.ExportVisibleRange(QString::fromStdString(Dir / "empty slice.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Busy(); }, 20000));
  EXPECT_TRUE(fs::exists(Dir / "empty slice.csv"));
  EXPECT_FALSE(fs::exists(Dir / "empty slice.csv.vantrel.json"));
}

// A burst armed in the main window, marked, then replaced by the next burst.
class TKeptWorkRearmTest : public TFormTest {
 protected:
  void Arm() {
    const auto Stream = Dir.Path() / "stream.bin";
    std::ofstream(Stream, std::ios::binary) << BurstStreams::MakeStream(100000 + 5000);
    const std::string Scenario = "stream = " + Stream.string() + "\npace = fast\nchunk = 65536\n";
    if (Form)
      ASSERT_TRUE(KorvelSimConfigure(Scenario, nullptr));
    else
      Open(Scenario);
    Form->DurationEdit->setText("0.1");
    PrevDigital = 0;
    Form->ArmButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return View() && View()->StatusLabel->text().contains("File: "); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ArmButton->isEnabled(); }, 20000));
  }
  TBurstViewForm* View() const { return Form->findChild<TBurstViewForm*>(); }
};

TEST_F(TKeptWorkRearmTest, MarkersOfABurstSurviveTheNextBurstAndComeBackWithItsLog) {
  Arm();
  const std::string First = (Dir.Path() / Form->LogFNButton->text().toStdString()).string();
  View()->Plot->JumpTo(50000);
  View()->Plot->AddMarker("edge");
  Arm();
  ASSERT_NE((Dir.Path() / Form->LogFNButton->text().toStdString()).string(), First);
  EXPECT_TRUE(View()->Plot->Markers().All().empty());
  const std::optional<TKeptFile> Kept = KeptFileOf(First);
  ASSERT_TRUE(Kept);
  EXPECT_EQ(Kept->Work.Markers, (std::vector<TMarker>{{"edge", 50000}}));
  View()->OpenLog(QString::fromStdString(First));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View()->Busy(); }, 20000));
  EXPECT_EQ(NamesOf(*View()->Plot), std::vector<std::string>{"edge"});
  EXPECT_EQ(View()->Plot->Cursors().At(TCursorId::A), 50000);
}

}  // namespace
