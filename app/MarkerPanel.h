// The named markers in the burst view's side panel: listed in time order; Add…
// names one at the active cursor (or the middle of the view), a double click or
// Jump goes to the one selected, Remove takes it away.
#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class TLanePlot;

class TMarkerPanel : public QWidget {
  Q_OBJECT

 public:
  TMarkerPanel(TLanePlot* Plot, QWidget* Parent = nullptr);

  // Public so that tests can read and drive them.
  QListWidget* List;
  QPushButton* AddButton;
  QPushButton* JumpButton;
  QPushButton* RemoveButton;

 private:
  void Refresh();
  void AddClicked();
  void JumpToSelected();

  TLanePlot* FPlot;
};
