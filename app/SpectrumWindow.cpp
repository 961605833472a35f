#include "app/SpectrumWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "view/EngineeringText.h"
#include "view/RoundSteps.h"
#include "logread/LogFile.h"
#include "logread/TimeSearch.h"

namespace {
constexpr int Top = 8, BelowArea = 24, RightMargin = 8;
constexpr int LabelPadding = 8;   // between the amplitude's labels and the area, and at the left
constexpr int LevelSpacing = 40;  // pixels at least between the amplitude's labels
constexpr int FrequencyGap = 24;  // pixels at least between two frequencies' texts
constexpr double PeakSpans = 10;  // the first view reaches this many times the peak's frequency
constexpr double WheelStep = 0.8;
constexpr double DbvRange = 120;  // shown below the peak

QString Number(double Value, const char* Unit) { return QString::fromStdString(EngineeringText(Value, Unit)); }

// The samples of one A/D lane, at most the points the spectrum takes, and their
// spacing in microseconds.
std::vector<double> Samples(const std::string& Path, const TTimeRange& Range, int Channel, double& SampleUs) {
  const TLogFile File(Path);
  const TRecordRange Read = ReadRange(File, Range.FirstUs, Range.LastUs, MaxSpectrumPoints);
  std::vector<double> Out;
  Out.reserve(Read.Records.size());
  for (const TLogRecord& R : Read.Records) Out.push_back(R.Volts[Channel]);
  SampleUs = Out.size() > 1 ? double(Read.Records.back().TimeUs - Read.Records.front().TimeUs) / (Out.size() - 1) : 1;
  return Out;
}
}  // namespace

TSpectrumPlot::TSpectrumPlot(QWidget* Parent) : QWidget(Parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(480, 300);
}

void TSpectrumPlot::SetSpectrum(std::shared_ptr<const TSpectrum> Spectrum) {
  FSpectrum = std::move(Spectrum);
  ShowAll();
  // The peak and its first harmonics rather than a line at the left edge.
  if (FSpectrum->PeakHz > 0) FToHz = std::min(FToHz, PeakSpans * FSpectrum->PeakHz);
}

void TSpectrumPlot::SetDbv(bool Dbv) {
  FDbv = Dbv;
  update();
}

void TSpectrumPlot::ShowAll() {
  FFromHz = 0;
  FToHz = FSpectrum && FSpectrum->Volts.size() > 1 ? (FSpectrum->Volts.size() - 1) * FSpectrum->BinHz : 1;
  update();
}

TSpectrumPlot::TLevels TSpectrumPlot::Levels() const {
  if (!FSpectrum || FSpectrum->Volts.size() < 2) return {0, 1};
  const std::vector<double>& V = FSpectrum->Volts;
  const double Most = Level(*std::max_element(V.begin() + 1, V.end()));
  return FDbv ? TLevels{Most + 5 - DbvRange, Most + 5} : TLevels{0, Most * 1.05};
}

std::vector<double> TSpectrumPlot::LevelTicks() const {
  const TLevels L = Levels();
  const int Height = std::max(1, height() - Top - BelowArea);
  return RoundTicks(L.Bottom, L.Top, (L.Top - L.Bottom) * LevelSpacing / Height);
}

int TSpectrumPlot::Margin() const {
  int Widest = 0;
  for (const double L : LevelTicks())
    Widest = std::max(Widest, fontMetrics().horizontalAdvance(Number(L, FDbv ? "dBV" : "V")));
  return Widest + 2 * LabelPadding;
}

QRect TSpectrumPlot::Area() const { return rect().adjusted(Margin(), Top, -RightMargin, -BelowArea); }

double TSpectrumPlot::HzAt(double X) const {
  return FFromHz + (X - Area().left()) * (FToHz - FFromHz) / std::max(1, Area().width());
}

double TSpectrumPlot::Level(double Volts) const { return FDbv ? Dbv(Volts) : Volts; }

void TSpectrumPlot::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().window());
  const QRect A = Area();
  P.fillRect(A, Qt::white);
  P.setPen(QColor(0xb0, 0xb0, 0xb0));
  P.drawRect(A.adjusted(0, 0, -1, -1));
  if (!FSpectrum || FSpectrum->Volts.size() < 2) return;
  const std::vector<double>& V = FSpectrum->Volts;
  const auto [Bottom, Top] = Levels();
  const auto Row = [&](double L) {
    return A.bottom() - (std::clamp(L, Bottom, Top) - Bottom) / (Top - Bottom) * (A.height() - 1);
  };
  DrawGrid(P, A, Row);
  P.setPen(QColor(0x1f, 0x5f, 0xbf));
  for (int X = A.left(); X <= A.right(); ++X) {
    // The largest bin in the column, so that a narrow peak is never lost.
    const auto First =
        static_cast<std::size_t>(std::clamp(std::floor(HzAt(X) / FSpectrum->BinHz), 0.0, double(V.size() - 1)));
    const auto Last = static_cast<std::size_t>(
        std::clamp(std::ceil(HzAt(X + 1) / FSpectrum->BinHz), double(First), double(V.size() - 1)));
    double Most = 0;
    for (std::size_t K = std::max<std::size_t>(First, 1); K <= Last; ++K) Most = std::max(Most, V[K]);
    P.drawLine(QPointF(X, A.bottom()), QPointF(X, Row(Level(Most))));
  }
}

// Grid lines and labels at round levels and frequencies.
void TSpectrumPlot::DrawGrid(QPainter& P, const QRect& A, const std::function<double(double)>& Row) {
  const QColor Grid(0xe4, 0xe4, 0xe4);
  const int Line = fontMetrics().height();
  for (const double L : LevelTicks()) {
    const int Y = static_cast<int>(std::lround(Row(L)));
    P.setPen(Grid);
    P.drawLine(A.left() + 1, Y, A.right() - 1, Y);
    P.setPen(palette().color(QPalette::WindowText));
    P.drawText(QRect(LabelPadding, Y - Line / 2, A.left() - 2 * LabelPadding, Line), Qt::AlignRight | Qt::AlignVCenter,
               Number(L, FDbv ? "dBV" : "V"));
  }
  // Wide enough apart for the widest text, a frequency at the right end being the widest.
  const int Widest = fontMetrics().horizontalAdvance(Number(-FToHz * 0.999999, "Hz"));
  const double HzPerPixel = (FToHz - FFromHz) / std::max(1, A.width());
  for (const double Hz : RoundTicks(FFromHz, FToHz, HzPerPixel * (Widest + FrequencyGap))) {
    const int X = A.left() + static_cast<int>(std::lround((Hz - FFromHz) / HzPerPixel));
    P.setPen(Grid);
    P.drawLine(X, A.top() + 1, X, A.bottom() - 1);
    P.setPen(palette().color(QPalette::WindowText));
    const QString Text = Number(Hz, "Hz");
    const int Width = fontMetrics().horizontalAdvance(Text);
    // Centred under the line, but never cut at either edge.
    const int Left = std::clamp(X - Width / 2, LabelPadding, width() - RightMargin - Width);
    P.drawText(QRect(Left, A.bottom() + 4, Width, BelowArea - 4), Qt::AlignLeft | Qt::AlignTop, Text);
  }
}

void TSpectrumPlot::wheelEvent(QWheelEvent* E) {
  const double Notches = E->angleDelta().y() / 120.0;
  const double At = HzAt(E->position().x());
  const double Factor = std::pow(WheelStep, Notches);
  const double Span = std::max((FToHz - FFromHz) * Factor, FSpectrum ? 8 * FSpectrum->BinHz : 1.0);
  FFromHz = std::max(0.0, At - (At - FFromHz) * Span / (FToHz - FFromHz));
  FToHz = FFromHz + Span;
  update();
  E->accept();
}

void TSpectrumPlot::mouseMoveEvent(QMouseEvent* E) {
  if (!FSpectrum || FSpectrum->Volts.size() < 2 || !Area().contains(E->position().toPoint()))
    return emit HoverChanged({});
  const double Hz = HzAt(E->position().x());
  const auto K =
      static_cast<std::size_t>(std::clamp(std::lround(Hz / FSpectrum->BinHz), 0L, long(FSpectrum->Volts.size() - 1)));
  emit HoverChanged(Number(K * FSpectrum->BinHz, "Hz") + "   " + Number(FSpectrum->Volts[K], "V") + "   " +
                    Number(Dbv(FSpectrum->Volts[K]), "dBV"));
}

void TSpectrumPlot::mouseDoubleClickEvent(QMouseEvent*) { ShowAll(); }

void TSpectrumPlot::keyPressEvent(QKeyEvent* E) {
  if (E->key() == Qt::Key_Home) return ShowAll();
  QWidget::keyPressEvent(E);
}

TSpectrumWindow::TSpectrumWindow(const std::string& LogPath, const TTimeRange& Range, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FPath(LogPath), FRange(Range) {
  setWindowTitle("Vantrel \u2014 Spectrum");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* Layout = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  LaneBox = new QComboBox(this);
  LaneBox->addItems({"A/D 0", "A/D 1"});
  UnitBox = new QComboBox(this);
  UnitBox->addItems({"V", "dBV"});
  PeakLabel = new QLabel(this);
  Top->addWidget(LaneBox);
  Top->addWidget(UnitBox);
  Top->addWidget(PeakLabel, 1);
  Plot = new TSpectrumPlot(this);
  HoverLabel = new QLabel(this);
  Layout->addLayout(Top);
  Layout->addWidget(Plot, 1);
  Layout->addWidget(HoverLabel);
  connect(LaneBox, &QComboBox::currentIndexChanged, this, &TSpectrumWindow::Compute);
  connect(UnitBox, &QComboBox::currentIndexChanged, this, [this](int Index) { Plot->SetDbv(Index == 1); });
  connect(Plot, &TSpectrumPlot::HoverChanged, HoverLabel, &QLabel::setText);
  resize(800, 480);
  Compute();
}

TSpectrumWindow::~TSpectrumWindow() = default;

void TSpectrumWindow::Compute() {
  FBusy = true;
  PeakLabel->setText("Computing\u2026");
  FJobs.Post([this, Path = FPath, Range = FRange, Channel = LaneBox->currentIndex()] {
    std::shared_ptr<const TSpectrum> Spectrum;
    std::string Error;
    try {
      double SampleUs = 1;
      const std::vector<double> In = Samples(Path, Range, Channel, SampleUs);
      Spectrum = std::make_shared<const TSpectrum>(AmplitudeSpectrum(In, SampleUs));
    } catch (const std::exception& E) {
      Error = E.what();
    }
    QMetaObject::invokeMethod(
        this, [this, Spectrum, Error] { Finish(Spectrum, Error); }, Qt::QueuedConnection);
  });
}

void TSpectrumWindow::Finish(std::shared_ptr<const TSpectrum> Spectrum, const std::string& Error) {
  FBusy = false;
  if (!Error.empty()) {
    PeakLabel->setText(QString::fromStdString(Error));
    return;
  }
  FSpectrum = Spectrum;
  Plot->SetSpectrum(Spectrum);
  if (Spectrum->Points == 0) {
    PeakLabel->setText("Too few samples for a spectrum.");
    return;
  }
  PeakLabel->setText(QString("%1 points, Hann window.   Peak: %2, %3 (%4)")
                         .arg(Spectrum->Points)
                         .arg(Number(Spectrum->PeakHz, "Hz"), Number(Spectrum->PeakVolts, "V"),
                              Number(Dbv(Spectrum->PeakVolts), "dBV")));
}
