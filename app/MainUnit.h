// The one window: device selection, duration entry, arm and stop, status display.
// What can be decided without widgets lives beside it in plain functions.
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "view/Anchors.h"
#include "control/Burst.h"
#include "logging/MainWindowPort.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class TAccelButton;
class TBurstViewHost;

class TMainForm : public QWidget, public TMainWindowPort, private TBurstListener {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  // Above the client area, which holds the controls at their designed places.
  QMenuBar* MenuBar;
  QWidget* Client;
  // The controls, in the designer's order; public so that tests can drive them.
  QGroupBox* DeviceGroup;
  QComboBox* DeviceCombo;
  QPushButton* DeviceDetectButton;
  QWidget* ConfigPanel;
  QLineEdit* DurationEdit;
  QLabel* Label1;
  QWidget* GoPanel;
  QLabel* TimestampLabel;
  QLabel* ADCLabel0;
  QLabel* ADCLabel1;
  QPlainTextEdit* LogMemo;
  QLabel* QuadLabel;
  QPushButton* LogFNButton;
  TAccelButton* ArmButton;
  QPushButton* StopButton;
  QLabel* LiveTimestampLabel;

  // Any thread: queued to the window's own thread, handled in posting order.
  void PostMessage(std::uint32_t Msg) override;
  void PostError(const std::string& ClassName, const std::string& Message) override;

  static void EnableGroup(QWidget* Container, bool Enabled);
  std::int32_t DeviceIndex() const { return FDeviceIndex; }
  bool DurationEditInvalid() const;
  // The system is ending the session (logging off, shutting down) and ends the process
  // as soon as this returns: runs the close path and handles events here until the log
  // is complete.
  void CloseBeforeSessionEnds();

 protected:
  bool event(QEvent* E) override;
  bool eventFilter(QObject* Watched, QEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void showEvent(QShowEvent* E) override;
  // During a burst the window stays until the stop sequence has completed the log.
  void closeEvent(QCloseEvent* E) override;

 private:
  struct TAnchoredControl {
    QWidget* Control;
    THorizontalSpan Design;
    THorizontalAnchors Anchors;
  };

  void CreateDeviceGroup();
  void CreateConfigPanel();
  void CreateGoPanel();
  void CreateLogMemo();
  QLabel* CreateStatusLabel(int Top);
  template <class TControl>
  TControl* Place(TControl* Control, int Left, int Top, int Width, int Height, THorizontalAnchors Anchors);
  void SetTabOrder();
  void NameControls();
  void ConnectHandlers();
  void Layout();
  void CreateActions();
  void ChooseLogFolder();
  QString LogFolder() const;

  void FormCreate();
  void ArmButtonClick();
  void StopButtonClick();
  void DeviceDetectButtonClick();
  void DeviceComboChange();
  void DurationEditChange();
  void DurationEditExit();
  void LogFNButtonClick();
  void WMRefreshStatus();
  void WMStopRequest();
  void DrainFinished();
  void NormaliseDuration();
  static void SetupFont(QFont& Font);
  void SetDurationColours(bool Normal);
  // Every handler runs through here: an exception ends the handler, not the program.
  void Guarded(const std::function<void()>& Handler);

  void AppendLine(const std::string& Line) override;
  void ShowLogFileName(const std::string& FileName) override;
  void ShowArmed() override;
  void RefreshStatus() override;
  void SetRunning(bool Running) override;

  QString FLogPath;  // of the latest burst's log
  std::int32_t FDeviceIndex = -1;
  bool FUpdating = false;
  bool FShown = false;
  bool FCloseWhenStopped = false;
  bool FFocusArmWhenStopped = false;
  QTimer FDrainTimer;
  QTimer FDeviceWatchTimer;  // while the burst runs
  std::vector<TAnchoredControl> FAnchored;
  TBurst FBurst{*this};
  // The burst view; gone before the burst it follows.
  std::unique_ptr<TBurstViewHost> FBurstViewHost;
};

extern TMainForm* MainForm;
