// Asks where to export the visible range, after saying what will be written:
// the range, the lines and the size, and the warnings that apply.
#pragma once

#include <QDialog>
#include <QString>

#include "view/ExportPlan.h"

class QLabel;
class QLineEdit;
struct TExportFormat;

class TExportDialog : public QDialog {
  Q_OBJECT

 public:
  TExportDialog(const TExportPlan& Plan, const QString& SuggestedPath, QWidget* Parent);

  QString Path() const;
  const TExportFormat& Format() const;

  // Public so that tests can read them.
  QLabel* PlanLabel;
  QLineEdit* PathEdit;

 private:
  void Browse();

  QString FFilter;  // the filter last chosen in the file dialog
};
