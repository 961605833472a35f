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
  // Call once the window's controls exist: a drop on any of them is taken.
  explicit TBurstViewHost(QWidget& MainWindow);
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
  QPointer<TBurstViewForm> FView;
};

// Where the view goes beside a main window with frame Main on a screen whose free
// area is Free: to the right where it fits, else to the left, else on the roomier
// side and narrowed to it.
QRect PlaceBeside(const QRect& Main, const QSize& View, const QRect& Free);

// Where a window with frame Frame goes so that it lies inside Free: as it is
// when it fits, else moved in and, when larger than Free, shrunk to it.
QRect FitInside(const QRect& Frame, const QRect& Free);

// The window's frame around its contents; before the window manager has framed
// it, a guess that leaves room for a title bar and borders.
QMargins FrameMarginsOf(const QWidget& Window);
QRect FrameOf(const QWidget& Window);
