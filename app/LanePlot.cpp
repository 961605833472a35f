#include "app/LanePlot.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "app/CursorPainter.h"
#include "app/LanePainter.h"
#include "app/Shortcuts.h"
#include "envelope/Envelope.h"
#include "logread/LogFile.h"
#include "logread/TimeSearch.h"

// The log that detail is read from, touched by the job thread only once
// created.
struct TDetailSource {
  std::string Path;
  // Null until the first read, and again after a failed one.
  std::unique_ptr<TLogFile> File;
};

namespace {
constexpr int MinZoomDrag = 3;  // a shorter right-drag is a click

// Reads the records of Request; a file that cannot be read yet (a burst whose
// header is still queued) fails, and is opened afresh next time.
void ReadDetail(TDetailSource& Source, const TDetailRequest& Request, std::vector<TLogRecord>& Records, bool& Complete,
                bool& Failed) {
  try {
    if (Source.File)
      Source.File->Refresh();
    else
      Source.File = std::make_unique<TLogFile>(Source.Path);
    TRecordRange Range = ReadRange(*Source.File, Request.FirstUs, Request.LastUs, TViewContent::MaxDetailRecords);
    Records = std::move(Range.Records);
    Complete = Range.Complete;
  } catch (const std::exception&) {
    Source.File.reset();
    Failed = true;
  }
}
}  // namespace

TLanePlot::TLanePlot(QWidget* Parent) : TZoomPlot(Parent) {
  // The picture covers every pixel: what lies under the lanes is never painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Small enough for the view to fit under the main window's controls on a small screen.
  setMinimumSize(300, 160);
  FView.Range().SetColumns(Layout().Columns());
  FFrameTimer.setSingleShot(true);
  connect(&FFrameTimer, &QTimer::timeout, this, &TLanePlot::ShowFrame);
  // Counted from cursor A, the axis moves with it.
  connect(this, &TLanePlot::SelectionChanged, this, [this] {
    if (FTimeFromA) ScheduleFrame();
  });
  CreateKeyActions();
}

// Shortcuts of the whole window, so that a button of the side panel that took
// the focus leaves the keys working, and no click on the lanes (which would
// place a cursor) is needed to get them back.
void TLanePlot::CreateKeyActions() {
  for (const TInput& Input : Inputs()) {
    if (Input.Place != TInputPlace::Lanes || Input.Kind != TInputKind::Key) continue;
    auto* Action = new QAction(Input.What, this);
    Action->setShortcuts(Input.Keys);
    Action->setShortcutContext(Qt::WindowShortcut);
    connect(Action, &QAction::triggered, this, [this, Command = Input.Command] { Perform(Command); });
    addAction(Action);
  }
}

// Members are destroyed in reverse order, so FJobs goes first, while the state its jobs report to
// still exists. Results queued but not yet delivered are discarded with the QObject.
TLanePlot::~TLanePlot() = default;

void TLanePlot::SetLog(const std::string& Path) {
  FSource = std::make_shared<TDetailSource>(TDetailSource{Path, nullptr});
  FView.StartOver();
  Changed();
  emit MarkersChanged();
}

void TLanePlot::SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing, double ExtentEndUs) {
  FView.SetSnapshot(std::move(Snapshot), Growing, ExtentEndUs);
  Changed();
}

void TLanePlot::SetReference(const std::string& Path, std::shared_ptr<const TEnvelopeSnapshot> Snapshot) {
  FReferenceSource = Path.empty() ? nullptr : std::make_shared<TDetailSource>(TDetailSource{Path, nullptr});
  FView.SetReference(Path.empty() ? nullptr : std::move(Snapshot));
  Changed();
}

TPlotScene TLanePlot::SceneOf(const TDrawing& Drawing, const TDrawing& Reference) const {
  TPlotScene Scene{Range(),   ShownScales(),   Drawing.Columns,   Drawing.Records,
                   palette(), FView.Scaling(), Reference.Columns, Reference.Records};
  Scene.Velocity = Drawing.Velocity;
  Scene.RecordVelocity = Drawing.RecordVelocity;
  if (FTimeFromA) Scene.TimeOriginUs = Cursors().At(TCursorId::A);
  return Scene;
}

void TLanePlot::SetTimeFromA(bool On) {
  FTimeFromA = On;
  ScheduleFrame();
}

void TLanePlot::Fit() {
  FView.Range().Fit();
  Changed();
}

void TLanePlot::ZoomAt(double Factor, double Column) {
  FView.Range().ZoomAt(Factor, Column);
  Changed();
}

void TLanePlot::ZoomToColumns(double From, double To) {
  FView.Range().ZoomToColumns(From, To);
  Changed();
}

void TLanePlot::PanColumns(double Columns) {
  FView.Range().PanColumns(Columns);
  Changed();
}

// The common end of changes to the range, the extent or the data, including the arrival of detail,
// so a range that moved on during a read can ask again.
void TLanePlot::Changed() {
  RequestDetail();
  ScheduleFrame();
  ShowHover();
  emit SelectionChanged();
}

void TLanePlot::JumpTo(double TimeUs) {
  FView.JumpTo(TimeUs);
  ScheduleFrame(true);  // the cursor is drawn over the picture, which may not change
  Changed();
}

bool TLanePlot::JumpToEdge(TEdgeLane Lane, int Direction) {
  if (!FSource) return false;
  // From a cursor between records: the records on its far side.
  const double Focus = FView.FocusTime();
  const double From = Direction > 0 ? std::floor(Focus) : std::ceil(Focus);
  std::optional<std::uint32_t> Found;
  try {
    Found = FindEdge(TLogFile(FSource->Path), Snapshot(), Lane,
                     static_cast<std::uint32_t>(std::clamp(From, 0.0, 4294967295.0)), Direction);
  } catch (const std::exception&) {
    return false;  // a log being created or gone: nothing to jump to
  }
  if (Found) JumpTo(*Found);
  return Found.has_value();
}

std::size_t TLanePlot::AddMarker(const std::string& Name) {
  const std::size_t Index = FView.AddMarker(Name);
  update();
  emit MarkersChanged();
  return Index;
}

void TLanePlot::RemoveMarker(std::size_t Index) {
  FView.Tool().Markers().Remove(Index);
  update();
  emit MarkersChanged();
}

void TLanePlot::Restore(const TKeptWork& Work) {
  FView.Restore(Work);
  Changed();
  emit MarkersChanged();
}

TCursorTool::TView TLanePlot::CursorView() {
  const QRect Plot = Layout().Plot;
  return {Range(), Plot.left(), Plot.width(), FView.Content().Prepare(Range()).Records, FHoverX};
}

// Changes that come faster than frames are painted together.
void TLanePlot::ScheduleFrame(bool Overlay) {
  FStale |= !Overlay;
  FOverlayMoved |= Overlay;
  if (FFrameTimer.isActive() || FFramePosted) return;
  const qint64 Since = FLastFrame.isValid() ? FLastFrame.elapsed() : FrameIntervalMs;
  if (Since < FrameIntervalMs) return FFrameTimer.start(static_cast<int>(FrameIntervalMs - Since));
  // Due now: posted, it runs before the window's pending paint, which takes it in,
  // rather than after it in a paint of its own.
  FFramePosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FFramePosted = false;
        ShowFrame();
      },
      Qt::QueuedConnection);
}

void TLanePlot::ShowFrame() {
  FLastFrame.start();
  const QRect Painted = FStale ? Refresh() : QRect();
  // The line or band must also vanish from where it was, so the whole widget is repainted;
  // otherwise the area Refresh painted will do.
  if (std::exchange(FOverlayMoved, false))
    update();
  else if (!Painted.isEmpty())
    update(Painted);
}

QRect TLanePlot::Refresh() {
  FStale = false;
  const TDrawing Drawing = FView.Content().Prepare(Range());
  const TDrawing Reference = HasReference() ? FView.Reference().Prepare(Range()) : TDrawing();
  FDrawsRecords = Drawing.Records != nullptr;
  FView.ShowScales(Drawing, Reference);
  return FPicture.Update(Layout(), SceneOf(Drawing, Reference), size(), devicePixelRatioF(), font());
}

void TLanePlot::RequestDetail() {
  RequestDetail(FView.Content(), FSource);
  RequestDetail(FView.Reference(), FReferenceSource);
}

void TLanePlot::RequestDetail(TViewContent& Content, const std::shared_ptr<TDetailSource>& Source) {
  if (!Source) return;
  const std::optional<TDetailRequest> Request = Content.TakeDetailRequest(Range());
  if (!Request) return;
  FJobs.Post([this, Source, Request = *Request] {
    auto Records = std::make_shared<std::vector<TLogRecord>>();
    bool Complete = false, Failed = false;
    ReadDetail(*Source, Request, *Records, Complete, Failed);
    QMetaObject::invokeMethod(
        this,
        [this, Source, Request, Records, Complete, Failed] {
          // Read for a log no longer shown, or for which one.
          if (Source != FSource && Source != FReferenceSource) return;
          TViewContent& Content = Source == FSource ? FView.Content() : FView.Reference();
          if (Failed)
            Content.DetailFailed(Request);
          else
            Content.SetDetail(Request, std::move(*Records), Complete);
          Changed();
        },
        Qt::QueuedConnection);
  });
}

void TLanePlot::paintEvent(QPaintEvent* E) {
  // Painted before its frame was due (shown, exposed, grabbed): the frame is
  // painted now, and whatever this event does not cover follows.
  if (FStale) {
    const QRect Painted = Refresh();
    if (!(QRegion(Painted) - E->region()).isEmpty()) update(Painted);
  }
  QPainter Painter(this);
  const TPlotLayout Layout = this->Layout();
  if (Painter.paintEngine()->type() == QPaintEngine::Raster) {
    Painter.drawImage(QPoint(), FPicture.Image());
  } else {  // a PDF, say: the lanes afresh, as vectors
    const TDrawing Drawing = FView.Content().Prepare(Range());
    const TDrawing Reference = HasReference() ? FView.Reference().Prepare(Range()) : TDrawing();
    PaintPlot(Painter, Layout, SceneOf(Drawing, Reference), rect());
    Painter.setClipping(false);
  }
  if (FDrag == TDrag::Zoom) {
    const int Left = std::min(FDragStartX, FDragX), Right = std::max(FDragStartX, FDragX);
    Painter.fillRect(QRect(Left, Layout.Plot.top(), Right - Left + 1, Layout.Plot.height()),
                     QColor(0x33, 0x66, 0xcc, 0x40));
  }
  // The column the values below the lanes are read from.
  if (FHoverX >= Layout.Plot.left() && FHoverX <= Layout.Plot.right()) {
    Painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    Painter.drawLine(FHoverX, Layout.Plot.top(), FHoverX, Layout.Plot.bottom());
  }
  DrawCursors(Painter, FView.Tool(), Range(), Layout.Plot);
}

void TLanePlot::resizeEvent(QResizeEvent* E) {
  QWidget::resizeEvent(E);
  FView.Range().SetColumns(Layout().Columns());
  Changed();
}

void TLanePlot::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() == QEvent::PaletteChange || E->type() == QEvent::FontChange) ScheduleFrame();
}

double TLanePlot::ColumnOf(int X) const { return X - Layout().Plot.left(); }

void TLanePlot::SetScaleModes(const TScaleModes& Modes) {
  FView.SetScaleModes(Modes);
  ScheduleFrame();
  emit ScaleModesChanged();
}

void TLanePlot::SetScaling(const TLaneScaling& Scaling) {
  FView.SetScaling(Scaling);
  Changed();
}

void TLanePlot::SetShownLanes(TShownLanes Shown) {
  if (!FView.SetShownLanes(Shown)) return;
  ScheduleFrame();
  emit ShownLanesChanged();
}

void TLanePlot::SetScaleMode(std::size_t Lane, TScaleMode Mode) {
  TScaleModes Modes = ScaleModes();
  Modes[Lane] = Mode;
  SetScaleModes(Modes);
}

std::size_t TLanePlot::LaneAtRow(int Y) const {
  const TPlotLayout Layout = this->Layout();
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane)
    if (Y >= Layout.Lanes[Lane].top() && Y <= Layout.Lanes[Lane].bottom()) return Lane;
  return ViewLaneCount;
}

void TLanePlot::ZoomLane(std::size_t Lane, double Factor, int Y) {
  const QRect R = Lane < ViewLaneCount ? Layout().Lanes[Lane] : QRect();
  if (!FView.ZoomLane(Lane, Factor, R.bottom() - Y, R.height())) return;
  ScheduleFrame();
  emit ScaleModesChanged();
}

void TLanePlot::Wheel(double Notches, QPointF At, Qt::KeyboardModifiers Modifiers) {
  const int Y = static_cast<int>(At.y());
  const std::optional<TCommand> Command = MouseCommand(TInputKind::Wheel, Qt::NoButton, Modifiers);
  if (Notches != 0 && Command == TCommand::WheelLaneZoom)
    ZoomLane(LaneAtRow(Y), std::pow(WheelStep, Notches), Y);
  else if (Notches != 0 && Command == TCommand::WheelZoom)
    ZoomAt(std::pow(WheelStep, Notches), ColumnOf(static_cast<int>(At.x())));
}

void TLanePlot::mouseDoubleClickEvent(QMouseEvent* E) {
  const std::size_t Lane = LaneAtRow(static_cast<int>(E->position().y()));
  const std::optional<TCommand> Command = MouseCommand(TInputKind::DoubleClick, E->button(), E->modifiers());
  if (!Command || Lane >= ViewLaneCount) return QWidget::mouseDoubleClickEvent(E);
  SetScaleMode(Lane, Command == TCommand::ScaleWhole ? TScaleMode::Whole : TScaleMode::Visible);
}

void TLanePlot::mousePressEvent(QMouseEvent* E) {
  if (FView.Tool().Press(MouseInputOf(*E), CursorView())) return;
  const std::optional<TCommand> Drag = MouseCommand(TInputKind::Drag, E->button(), E->modifiers());
  if (!Drag) return QWidget::mousePressEvent(E);
  FDrag = Drag == TCommand::DragZoom ? TDrag::Zoom : TDrag::Pan;
  FDragStartX = FDragX = static_cast<int>(E->position().x());
}

void TLanePlot::mouseMoveEvent(QMouseEvent* E) {
  const int X = static_cast<int>(E->position().x());
  if (FView.Tool().Move(MouseInputOf(*E), CursorView())) {
    emit SelectionChanged();
  } else if (FDrag == TDrag::Pan) {
    const int Moved = X - FDragX;
    FDragX = X;
    PanColumns(-Moved);
  } else if (FDrag == TDrag::Zoom) {
    FDragX = X;
  }
  FHoverX = X;
  FHoverLane = LaneAtRow(static_cast<int>(E->position().y()));
  ScheduleFrame(true);
  ShowHover();
}

void TLanePlot::mouseReleaseEvent(QMouseEvent* E) {
  if (FView.Tool().Release(MouseInputOf(*E), CursorView())) emit SelectionChanged();
  const TDrag Drag = std::exchange(FDrag, TDrag::None);
  if (Drag == TDrag::Zoom && std::abs(FDragX - FDragStartX) >= MinZoomDrag)
    ZoomToColumns(ColumnOf(FDragStartX), ColumnOf(FDragX));
  ScheduleFrame(true);
  E->accept();
}

double TLanePlot::ZoomColumn() const {
  const double Column = ColumnOf(FHoverX);
  return FHoverX >= 0 && Column >= 0 && Column < Range().Columns() ? Column : Range().Columns() / 2.0;
}

void TLanePlot::Perform(TCommand Command) {
  if (FView.Tool().Perform(Command, CursorView())) {
    update();
    emit SelectionChanged();
  } else if (FView.Perform(Command, ZoomColumn())) {
    Changed();
  }
}

// The window's shortcuts take these keys first; they come here while it is not
// the active window.
void TLanePlot::keyPressEvent(QKeyEvent* E) {
  if (const std::optional<TCommand> Command = KeyCommand(TInputPlace::Lanes, E->keyCombination()))
    return Perform(*Command);
  QWidget::keyPressEvent(E);
}

void TLanePlot::leaveEvent(QEvent* E) {
  // Takes away the dotted line and empties the hover text; FHoverLane keeps the last lane.
  FHoverX = -1;
  ScheduleFrame(true);
  ShowHover();
  QWidget::leaveEvent(E);
}

void TLanePlot::ShowHover() {
  const int Column = static_cast<int>(std::floor(ColumnOf(FHoverX)));
  TViewContent& Content = FView.Content();
  if (FHoverX < 0 || Column < 0 || Column >= Range().Columns() || Content.Empty()) {
    emit HoverChanged({});
    return;
  }
  Content.Prepare(Range());
  emit HoverChanged(QString::fromStdString(Content.HoverText(Range(), Column)));
}
