// The main window's side of the burst view: opens it beside the window when a
// burst is armed, and opens a log dropped anywhere on the window in it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QMargins>
#include <QRect>

class QWidget;
class TBurst;
class TBurstViewForm;

class TBurstViewHost : public QObject {
 public:
  // Call once the window's controls exist: a drop on any of them is taken. Where
  // there is no room beside the window, the view may cover Memo (at the bottom
  // of the window) but nothing above Buttons' bottom edge.
  TBurstViewHost(QWidget& MainWindow, const QWidget& Memo, const QWidget& Buttons);
  ~TBurstViewHost() override;

  // Shows the view and follows Burst, when it was armed.
  void Follow(const TBurst& Burst);
  // Shows the view again, as it was when it was closed.
  void ShowView();

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  TBurstViewForm& ShownView();

  QWidget& FMainWindow;
  const QWidget& FMemo;
  const QWidget& FButtons;
  QPointer<TBurstViewForm> FView;
};

// Where the view goes beside a main window with frame Main on a screen whose free
// area is Free: to the right where it fits, else to the left, else on the roomier
// side and narrowed to it, though not below MinWidth.
QRect PlaceBeside(const QRect& Main, const QSize& View, const QRect& Free, int MinWidth = 480);

// What of the main window the view may cover where there is no room beside it, in
// screen coordinates: from MemoTop down, and never above KeepBottom (the lowest
// buttons' bottom edge).
struct TCoverable {
  int MemoTop;
  int KeepBottom;
};

// Beside the main window where the view's least width fits there (PlaceBeside);
// else across the screen under the main window's controls, over its memo, rising
// as far as KeepBottom when its least height needs it.
QRect PlaceView(const QRect& Main, const TCoverable& Coverable, const QSize& View, const QSize& Least,
                const QRect& Free);
