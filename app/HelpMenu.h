// The Help menu of both windows: every key and mouse action, listed from the
// table that the windows bind them from (Shortcuts.h), and About.
#pragma once

#include <QDialog>
#include <QString>

class QMenuBar;
class QTableWidget;

class TShortcutsDialog : public QDialog {
 public:
  explicit TShortcutsDialog(QWidget* Parent = nullptr);

  QTableWidget* Table;  // public so that tests can read it
};

// The version, the licences, and the device library in use.
QString AboutText();

// Help → Keyboard shortcuts and Help → About, at the end of Bar; both open
// without waiting, over Window.
void AddHelpMenu(QMenuBar& Bar, QWidget& Window);
