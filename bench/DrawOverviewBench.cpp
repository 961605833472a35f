// Redrawing the burst view's whole overview of a 134 M-record burst into a full-HD
// image: the columns taken from the envelope and the lanes painted. Beside it, the
// least any redraw costs: clearing the image. Then a live burst's frame, which
// brings a few new columns: painted whole, and added to the picture kept.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/LanePainter.h"
#include "view/PlotData.h"
#include "app/PlotPicture.h"
#include "view/ViewRange.h"
#include "bench/BenchGui.h"
#include "envelope/Envelope.h"

namespace {
using Bench::NeedGuiApplication;

constexpr std::uint32_t BurstRecords = 134217728;  // one record a microsecond for 134 s
constexpr std::uint32_t Shift = 9;                 // the envelope's own width for a burst this long
constexpr QSize ImageSize(1920, 1080);

// A full envelope: a sine on A/D 0, a triangle on A/D 1, a swinging count, toggling bits.
const TEnvelopeSnapshot& Overview() {
  static const TEnvelopeSnapshot Snapshot = [] {
    TEnvelopeBatch Batch;
    Batch.Shift = Shift;
    const std::uint32_t Buckets = BurstRecords >> Shift;
    for (std::uint32_t I = 0; I < Buckets; ++I) {
      TEnvelopeBucket B;
      B.Records = 1u << Shift;
      B.Simultaneous = I % 997 == 0;
      const float Sine = static_cast<float>(0.5 + 0.4 * std::sin(I * 0.05));
      const float Triangle = static_cast<float>((I % 2000) < 1000 ? (I % 1000) / 1000.0 : 1 - (I % 1000) / 1000.0);
      B.VoltsMin[0] = Sine - 0.01f;
      B.VoltsMax[0] = Sine + 0.01f;
      B.VoltsMin[1] = B.VoltsMax[1] = Triangle;
      B.QuadMin = static_cast<std::int32_t>(20000 * std::sin(I * 1e-5));
      B.QuadMax = B.QuadMin + 3;
      B.BitsAnd = static_cast<std::uint8_t>(I & 0xC);
      B.BitsOr = static_cast<std::uint8_t>(0x3 | (I & 0xC));
      Batch.Buckets.emplace_back(I, B);
    }
    TEnvelopeTotals& T = Batch.Totals;
    T.Records = BurstRecords;
    T.LastUs = BurstRecords - 1;
    T.Min = {0.09, 0, -20000, 0, 0, 0, 0};
    T.Max = {0.91, 1, 20003, 1, 1, 1, 1};
    TEnvelope Envelope;
    Envelope.Merge(Batch);
    return Envelope.Snapshot();
  }();
  return Snapshot;
}

void BM_DrawOverview(benchmark::State& State) {
  NeedGuiApplication();
  const TEnvelopeSnapshot& Snapshot = Overview();
  const TPlotLayout Layout(ImageSize);
  TViewRange Range;
  Range.SetColumns(Layout.Columns());
  Range.SetExtent(0, BurstRecords);
  const TLaneScales Scales = LaneScales(Snapshot.Summary);
  QImage Image(ImageSize, QImage::Format_RGB32);
  for (auto _ : State) {
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    const TPlotColumns Columns = Snapshot.Columns(Range.Begin(), Range.End(), Layout.Columns());
    DrawPlot(Painter, Layout, {Range, Scales, &Columns, nullptr});
  }
  State.counters["buckets"] = static_cast<double>(Snapshot.Buckets.size());
}

// The whole burst's columns as a live view meets them: each frame reveals
// State.range(0) more, from the left, starting over once all are shown.
class TLiveFrames {
 public:
  TLiveFrames() : Layout(ImageSize) {
    NeedGuiApplication();
    Range.SetColumns(Layout.Columns());
    Range.SetExtent(0, BurstRecords);
    All = Overview().Columns(Range.Begin(), Range.End(), static_cast<std::size_t>(Layout.Columns()));
    Shown.resize(All.size());
  }

  // The next frame's columns; true when it starts over.
  bool Next(std::size_t PerFrame) {
    const bool Over = Revealed >= All.size();
    if (Over) {
      std::fill(Shown.begin(), Shown.end(), TEnvelopeBucket());
      Revealed = 0;
    }
    const std::size_t Until = std::min(All.size(), Revealed + PerFrame);
    std::copy(All.begin() + static_cast<std::ptrdiff_t>(Revealed), All.begin() + static_cast<std::ptrdiff_t>(Until),
              Shown.begin() + static_cast<std::ptrdiff_t>(Revealed));
    Revealed = Until;
    return Over;
  }
  TPlotScene Scene() const { return {Range, LaneScales(Overview().Summary), &Shown, nullptr}; }

  const TPlotLayout Layout;
  TViewRange Range;
  TPlotColumns All, Shown;
  std::size_t Revealed = 0;
};

void BM_LiveFrameWhole(benchmark::State& State) {
  TLiveFrames Frames;
  QImage Image(ImageSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    Frames.Next(static_cast<std::size_t>(State.range(0)));
    QPainter Painter(&Image);
    PaintPlot(Painter, Frames.Layout, Frames.Scene(), Image.rect());
  }
}

void BM_LiveFrameAdded(benchmark::State& State) {
  TLiveFrames Frames;
  TPlotPicture Picture;
  const QFont Font = QGuiApplication::font();
  int Whole = 0;
  for (auto _ : State) {
    Whole += Frames.Next(static_cast<std::size_t>(State.range(0)));
    benchmark::DoNotOptimize(Picture.Update(Frames.Layout, Frames.Scene(), ImageSize, 1, Font));
  }
  // Starting over paints the picture whole: counted in, as a live view would.
  State.counters["whole"] = Whole;
}

void BM_ClearImage(benchmark::State& State) {
  QImage Image(ImageSize, QImage::Format_RGB32);
  for (auto _ : State) {
    Image.fill(Qt::white);
    benchmark::DoNotOptimize(Image.constBits());
  }
}
}  // namespace

BENCHMARK(BM_DrawOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearImage)->Unit(benchmark::kMillisecond);
// Columns a frame: a 20 s burst across 1836 columns brings 18 at 5 frames a second, 3 at 30.
BENCHMARK(BM_LiveFrameWhole)->Arg(3)->Arg(18)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveFrameAdded)->Arg(3)->Arg(18)->Unit(benchmark::kMicrosecond);
