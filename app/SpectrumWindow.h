// The spectrum of an A/D lane between the cursors, in a window of its own: the
// amplitude of each frequency in volts or dBV, the peak read out, the wheel zooms
// the frequency axis at the pointer (Home or a double click shows it all) and the
// pointer reads the spectrum under it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ZoomPlot.h"
#include "view/JobThread.h"
#include "view/SpectrumView.h"
#include "logread/TimeRange.h"

class QComboBox;
class QPainter;
class QLabel;

class TSpectrumPlot : public TZoomPlot {
  Q_OBJECT

 public:
  explicit TSpectrumPlot(QWidget* Parent = nullptr);
  void SetSpectrum(std::shared_ptr<const TSpectrum> Spectrum);
  void SetDbv(bool Dbv);
  void ShowAll();

 protected:
  void paintEvent(QPaintEvent* E) override;
  void Wheel(double Notches, QPointF At, Qt::KeyboardModifiers Modifiers) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;

 private:
  std::vector<double> LevelTicks() const;
  QString LevelText(double Level) const;
  // The room at the left for the amplitude's labels, whatever the font.
  int Margin() const;
  QRect Area() const;
  void DrawGrid(QPainter& P, const QRect& A, const std::function<double(double)>& Row);
  double HzAt(double X) const;

  TSpectrumView FView;
};

class TSpectrumWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the A/D lanes' samples in Range from the log at LogPath on a worker.
  TSpectrumWindow(const std::string& LogPath, const TTimeRange& Range, QWidget* Parent = nullptr);
  ~TSpectrumWindow() override;
  bool Busy() const { return FBusy; }
  const TSpectrum* Spectrum() const { return FSpectrum.get(); }

  QComboBox* LaneBox;
  QComboBox* UnitBox;
  QLabel* PeakLabel;
  QLabel* HoverLabel;
  TSpectrumPlot* Plot;

 private:
  void Compute();
  void Finish(std::shared_ptr<const TSpectrum> Spectrum, const std::string& Error);

  std::string FPath;
  TTimeRange FRange;
  bool FBusy = false;
  std::shared_ptr<const TSpectrum> FSpectrum;
  TJobThread FJobs;  // last: its job may still post to this window until joined
};
