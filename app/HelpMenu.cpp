/*
 * Builds the Help menu and the two windows it opens. The shortcuts dialog is filled from Inputs(),
 * grouped by place, and sizes itself to the text it has just been given, so the rows must be in
 * the table before the widths are measured. The About text is put together anew each time it is
 * asked for. Both windows are children of the menu's window, delete themselves when closed, and do
 * not block the caller.
 */
#include "app/HelpMenu.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtGlobal>
#include <algorithm>

#include "app/Shortcuts.h"
#include "device/DeviceLibraryFile.h"

namespace {
// The sections appear in this order. An input shows up only if its Place is listed here, so a new
// place needs an entry as well.
constexpr struct {
  TInputPlace Place;
  const char* Title;
} Sections[] = {
    {TInputPlace::Lanes, "The lanes of the burst view (wherever the focus is in it)"},
    {TInputPlace::BurstView, "The burst view"},
    {TInputPlace::MainWindow, "The main window"},
    {TInputPlace::Both, "Both windows"},
};
constexpr char MnemonicNote[] = "Alt and the underlined letter: that menu or button";

void AddRow(QTableWidget& Table, const QString& Input, const QString& What) {
  const int Row = Table.rowCount();
  Table.insertRow(Row);
  // The table takes ownership of the items.
  Table.setItem(Row, 0, new QTableWidgetItem(Input));
  Table.setItem(Row, 1, new QTableWidgetItem(What));
}

// A title row gets an item in column 0 only. The missing item in column 1 is how the width
// measurement in the dialog's constructor tells titles from inputs.
void AddTitle(QTableWidget& Table, const QString& Title) {
  const int Row = Table.rowCount();
  Table.insertRow(Row);
  auto* Item = new QTableWidgetItem(Title);
  QFont Bold = Item->font();
  Bold.setBold(true);
  Item->setFont(Bold);
  Table.setItem(Row, 0, Item);
  Table.setSpan(Row, 0, 1, 2);
}

// The About box shows rich text, where a "<" or "&" in the library's text would otherwise be read
// as markup.
QString Escaped(const std::string& Text) { return QString::fromStdString(Text).toHtmlEscaped(); }
}  // namespace

TShortcutsDialog::TShortcutsDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle("Keyboard shortcuts");
  Table = new QTableWidget(0, 2, this);
  Table->setHorizontalHeaderLabels({"Key or mouse", "What it does"});
  Table->verticalHeader()->hide();
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionMode(QAbstractItemView::NoSelection);
  Table->setWordWrap(false);
  for (const auto& Section : Sections) {
    AddTitle(*Table, Section.Title);
    for (const TInput& Input : Inputs())
      if (Input.Place == Section.Place) AddRow(*Table, InputText(Input), Input.What);
  }
  AddRow(*Table, "Alt+letter", MnemonicNote);
  // The titles span both columns: only the rows set the columns' widths.
  int Widths[2] = {};
  for (int Row = 0; Row < Table->rowCount(); ++Row)
    for (int Column = 0; Column < 2 && Table->item(Row, 1); ++Column)
      Widths[Column] = std::max(Widths[Column], fontMetrics().horizontalAdvance(Table->item(Row, Column)->text()));
  constexpr int Padding = 24;
  Table->setColumnWidth(0, Widths[0] + Padding);
  // The second column takes the remaining width, so only the first is set by hand.
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->resizeRowsToContents();
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Table);
  Layout->addWidget(Buttons);
  // Within a small screen, frame and all.
  const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
  // Four fifths of the screen's free height, at most 600: a free height of 700 gives 560, one of
  // 1000 gives 600.
  const int Height = Screen ? std::min(600, Screen->availableGeometry().height() * 4 / 5) : 600;
  // Room for both columns with their padding, and for the vertical scroll bar, so that the longest
  // row is not cut when the list scrolls.
  resize(Widths[0] + Widths[1] + 2 * Padding + Table->verticalScrollBar()->sizeHint().width() + 24, Height);
}

QString AboutText() {
  // Asked on each call, so About names the library once one has been loaded, even if an earlier
  // opening said there was none.
  const std::optional<std::string> Library = LoadedDeviceLibrary();
  QString Text = QString(
                     "<p><b>Vantrel %1</b><br>Records one triggered burst from a USB data-acquisition device "
                     "into a CSV log, and shows it.</p>")
                     .arg(VANTREL_VERSION);
  Text += "<p>Copyright 2026 The Vantrel developers. MIT License.</p>";
  Text += QString("<p>Built with Qt %1 (running %2), under the LGPL 3").arg(QT_VERSION_STR, qVersion());
#ifdef VANTREL_HAVE_SPECTRUM
  Text += "; the spectrum with KissFFT, under the BSD 3-clause licence";
#endif
#if VANTREL_WITH_HDF5
  Text += "; the HDF5 export with HDF5, under its BSD-style licence";
#endif
  Text += ".</p>";
  Text += "<p>Device library: " +
          (Library ? Escaped(*Library) : QString("not loaded yet (this program has not used a device)")) + "</p>";
  return Text;
}

void AddHelpMenu(QMenuBar& Bar, QWidget& Window) {
  QMenu* Help = Bar.addMenu("&Help");
  // Window is also the context of the connection, so the lambda, which holds a reference to it, is
  // not called after Window is destroyed.
  QAction* Shortcuts = Help->addAction("&Keyboard shortcuts", &Window, [&Window] {
    auto* Dialog = new TShortcutsDialog(&Window);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->show();
  });
  // The keys come from the shortcut table too, so the menu and the dialog's list agree.
  Shortcuts->setShortcuts(KeysOf(TCommand::Shortcuts));
  Help->addAction("&About Vantrel", &Window, [&Window] {
    auto* Box = new QMessageBox(QMessageBox::NoIcon, "About Vantrel", AboutText(), QMessageBox::Ok, &Window);
    Box->setTextFormat(Qt::RichText);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->open();
  });
}
