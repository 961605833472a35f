// One frame of the burst view zoomed in to single records, as the view paints it
// at 1920×1080: what is drawn taken from the stretch read from the log, the lanes
// scaled to what is visible, the picture painted whole. The stretch read holds
// State.range(0) records around the 64 shown: what the frame costs should not
// depend on it.
#include <benchmark/benchmark.h>

#include <QFont>
#include <vector>

#include "app/PlotPicture.h"
#include "view/ViewContent.h"
#include "bench/BenchGui.h"
#include "tests/support/RecordStretch.h"

namespace {
constexpr QSize ImageSize(1920, 1080);
constexpr std::uint32_t Shown = 64;
// Short enough that the records shown have velocities in the smaller stretch too.
constexpr std::uint32_t VelocityWindowUs = 16;

// A turning encoder, bits toggling at their own rates, now and then A and B together.
constexpr TStretchShape Shape{.Sine = {0.5, 0.4, 0.1},
                              .RampRecords = 50,
                              .Quad = {3, 0},
                              .BitToggleRecords = {2, 5, 0, 11},
                              .SimultaneousRecords = 29};

void BM_ZoomedFrame(benchmark::State& State) {
  Bench::NeedGuiApplication();
  const auto Count = static_cast<std::uint32_t>(State.range(0));
  std::vector<TLogRecord> Records = RecordStretch(Count, Shape);
  TViewContent Content;
  TLaneScaling Scaling;
  Scaling.VelocityWindowUs = VelocityWindowUs;
  Content.SetScaling(Scaling);
  Content.SetSnapshot(EnvelopeOf(Records), false);
  Content.SetDetail({0, Count - 1}, std::move(Records), true);
  const TPlotLayout Layout(ImageSize);
  TViewRange Range;
  Range.SetColumns(Layout.Columns());
  Range.SetExtent(0, Count);
  Range.ZoomToColumns(Range.ColumnAt((Count - Shown) / 2.0), Range.ColumnAt((Count + Shown) / 2.0));
  const TLaneScales Whole = LaneScales(Content.Snapshot().Summary, Content.WholeVelocity());
  TPlotPicture Picture;
  const QFont Font = QGuiApplication::font();
  std::size_t Drawn = 0;
  for (auto _ : State) {
    const TDrawing D = Content.Prepare(Range);
    const TEnvelopeBucket Reached = ReachedIn(D.Columns, D.Records, Range.Begin(), Range.End());
    TPlotScene Scene{Range, ScalesReaching(Reached, D.VelocityReached, Whole), D.Columns, D.Records};
    Scene.Velocity = D.Velocity;
    Scene.RecordVelocity = D.RecordVelocity;
    benchmark::DoNotOptimize(Picture.Update(Layout, Scene, ImageSize, 1, Font));
    Drawn = D.Records ? D.Records->size() : 0;
  }
  // Drawn one by one; none would mean columns were timed instead.
  State.counters["records_drawn"] = static_cast<double>(Drawn);
}
}  // namespace

BENCHMARK(BM_ZoomedFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
