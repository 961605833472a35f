// The lanes of the burst view as a widget over their view model (TLaneView):
// draws what TViewContent gives for the visible range, and turns the wheel, drags
// and keys into zoom and pan, and into cursors A and B (TCursorTool), as the table
// of view/InputTable.h says. Its keys work wherever the focus is in its window.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "app/ZoomPlot.h"
#include "view/KeptWork.h"
#include "view/JobThread.h"
#include "view/PlotData.h"
#include "app/PlotPicture.h"
#include "view/LaneView.h"
#include "logread/EdgeSearch.h"

struct TDetailSource;

class TLanePlot : public TZoomPlot {
  Q_OBJECT

 public:
  explicit TLanePlot(QWidget* Parent = nullptr);
  ~TLanePlot() override;

  // Starts over with another log, read for detail below the envelope's
  // resolution.
  void SetLog(const std::string& Path);
  // Growing: the log is still being written. The extent follows the snapshot,
  // or ExtentEndUs when that is later (a live burst's whole duration).
  void SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing, double ExtentEndUs = 0);

  // A second log drawn muted under this one on the same time axis: both count
  // their time from their own trigger, so the two triggers meet at 0. The axis
  // and the scales take in both. Kept when another log is shown; an empty path
  // clears it.
  void SetReference(const std::string& Path, std::shared_ptr<const TEnvelopeSnapshot> Snapshot);
  bool HasReference() const { return FView.HasReference(); }

  const TViewRange& Range() const { return FView.Range(); }
  void Fit();
  void ZoomAt(double Factor, double Column);
  void ZoomToColumns(double From, double To);
  void PanColumns(double Columns);
  // The time axis counted from cursor A while it is placed, or from the trigger.
  void SetTimeFromA(bool On);
  bool TimeFromA() const { return FTimeFromA; }
  // What the last paint drew: records rather than columns.
  bool DrawsRecords() const { return FDrawsRecords; }
  const TCursors& Cursors() const { return FView.Tool().Cursors(); }
  // The active cursor (A when none is placed) to TimeUs, brought into view.
  void JumpTo(double TimeUs);
  // A command of the lanes' keys (TInputPlace::Lanes).
  void Perform(TCommand Command);
  // Jumps to the next (Direction > 0) or previous change of Lane from the active
  // cursor, or from the middle of the view when none is placed; false when there
  // is none.
  bool JumpToEdge(TEdgeLane Lane, int Direction);
  // The lane the pointer was last over, or ViewLaneCount.
  std::size_t HoveredLane() const { return FHoverLane; }
  const TMarkers& Markers() const { return FView.Tool().Markers(); }
  // At the active cursor, or the middle of the view when none is placed; returns
  // its index. An empty Name takes TMarkers::NextName().
  std::size_t AddMarker(const std::string& Name);
  void RemoveMarker(std::size_t Index);
  // The markers, cursors and range of Work in place of those there are: work kept
  // from an earlier look at the log. What the markers, the cursors and the range are
  // now, as Work has them.
  void Restore(const TKeptWork& Work);
  TKeptWork Work() const { return FView.Work(); }
  const TEnvelopeSnapshot& Snapshot() const { return FView.Content().Snapshot(); }

  using TScaleModes = TLaneView::TScaleModes;
  const TScaleModes& ScaleModes() const { return FView.ScaleModes(); }
  void SetScaleModes(const TScaleModes& Modes);
  void SetScaleMode(std::size_t Lane, TScaleMode Mode);
  // The scales the last paint used.
  const TLaneScales& ShownScales() const { return FView.ShownScales(); }
  // Factor < 1 zooms in about the value at pixel row Y; the lane's scale is the
  // user's from then on.
  void ZoomLane(std::size_t Lane, double Factor, int Y);

  // The units of the scales and the hover, the velocity lane's window and its rev/min.
  void SetScaling(const TLaneScaling& Scaling);

  const TShownLanes& ShownLanes() const { return FView.ShownLanes(); }
  // At least one lane stays: hiding the last one shown is refused.
  void SetShownLanes(TShownLanes Shown);
  TPlotLayout Layout() const { return TPlotLayout(size(), ShownLanes()); }

  // Frames are painted at most this often, however fast changes come.
  static constexpr int FrameIntervalMs = 33;

 signals:
  // The visible range or a cursor moved.
  void SelectionChanged();
  void ScaleModesChanged();
  void ShownLanesChanged();
  void MarkersChanged();

 protected:
  void paintEvent(QPaintEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void Wheel(double Notches, QPointF At, Qt::KeyboardModifiers Modifiers) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void leaveEvent(QEvent* E) override;
  void changeEvent(QEvent* E) override;

 private:
  enum class TDrag { None, Pan, Zoom };

  void Changed();
  void CreateKeyActions();
  // The picture is out of date; Overlay: the pointer's line or the dragged range moved.
  void ScheduleFrame(bool Overlay = false);
  void ShowFrame();
  // Brings the picture up to date: what was painted again.
  QRect Refresh();
  void RequestDetail();
  void RequestDetail(TViewContent& Content, const std::shared_ptr<TDetailSource>& Source);
  void ShowHover();
  double ColumnOf(int X) const;
  TCursorTool::TView CursorView();
  // The middle, or the pointer's column when it is over the lanes.
  double ZoomColumn() const;
  // The lane under pixel row Y, or ViewLaneCount.
  std::size_t LaneAtRow(int Y) const;
  TPlotScene SceneOf(const TDrawing& Drawing, const TDrawing& Reference) const;

  TLaneView FView;
  TPlotPicture FPicture;
  bool FStale = true;
  bool FOverlayMoved = false;
  QTimer FFrameTimer;
  bool FFramePosted = false;
  QElapsedTimer FLastFrame;
  bool FDrawsRecords = false;
  bool FTimeFromA = false;
  TDrag FDrag = TDrag::None;
  int FDragStartX = 0;
  int FDragX = 0;
  int FHoverX = -1;
  std::size_t FHoverLane = ViewLaneCount;
  std::shared_ptr<TDetailSource> FSource;
  std::shared_ptr<TDetailSource> FReferenceSource;
  TJobThread FJobs;  // last: its job may still post to this widget until joined
};
