// What the burst view draws for its visible range, free of widgets: columns of
// the envelope while they are fine enough; below the envelope's resolution, the
// log's own records of the range, as columns or, zoomed in far enough, as
// records. The velocity lane follows: approximate from the envelope, exact from
// records, which are read from a window before the range on for it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/LaneScaling.h"
#include "view/PlotData.h"
#include "view/ViewRange.h"
#include "envelope/Envelope.h"
#include "logread/LiveColumns.h"
#include "format/LogRecord.h"
#include "logread/VelocityLane.h"

// A stretch of the log to read, both ends included.
struct TDetailRequest {
  std::uint32_t FirstUs = 0, LastUs = 0;
  bool operator==(const TDetailRequest&) const = default;
};

struct TDrawing {
  const TPlotColumns* Columns = nullptr;
  // The range's records and, on either side, the one that carries the steps to the edge.
  const std::vector<TLogRecord>* Records = nullptr;
  // The velocity lane: with Columns, one span a column; with Records, the
  // velocity at each record (NaN where not defined).
  const TVelocityColumns* Velocity = nullptr;
  const std::vector<double>* RecordVelocity = nullptr;
  TVelocitySpan VelocityReached;  // in the visible range
};

class TViewContent {
 public:
  // Records beyond this in one read are not kept: the envelope's columns serve.
  static constexpr std::size_t MaxDetailRecords = std::size_t{1} << 22;

  // Growing says that the log is still being written, so a read may have met
  // its end before the envelope's latest records.
  void SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing);
  const TEnvelopeSnapshot& Snapshot() const { return *FSnapshot; }
  bool Empty() const { return FSnapshot->Summary.Records == 0; }

  // The detail that Range needs and neither has nor is being read; marks it as
  // being read.
  std::optional<TDetailRequest> TakeDetailRequest(const TViewRange& Range);
  // The records read for Request; Complete false when they were cut short.
  void SetDetail(const TDetailRequest& Request, std::vector<TLogRecord> Records, bool Complete);
  // A read that failed: the envelope serves until the snapshot changes.
  void DetailFailed(const TDetailRequest& Request);

  // Valid until the next call of any method.
  TDrawing Prepare(const TViewRange& Range);

  // The user's scaling: the units of the hover, the velocity lane's window and the
  // counts a revolution that give its value in rev/min too.
  void SetScaling(const TLaneScaling& Scaling);
  std::uint32_t VelocityWindowUs() const { return FScaling.VelocityWindowUs; }
  // The velocity lane's span over the whole burst, for its scale.
  TVelocitySpan WholeVelocity();

  // The time and the values under a pixel column, one line, in the user's units.
  std::string HoverText(const TViewRange& Range, int Column) const;

 private:
  bool NeedsDetail(const TViewRange& Range) const;
  bool DetailCovers(const TViewRange& Range) const;
  // The records of FDetail in [Begin, End), [first, end).
  std::pair<std::size_t, std::size_t> DetailIn(double Begin, double End) const;
  // Draws the records of FDetail in [First, End) one by one.
  TDrawing ShowRecords(std::size_t First, std::size_t End);
  std::string VelocityText(const TVelocitySpan& Span) const;
  // What the last Prepare drew as columns.
  const TPlotColumns& ShownColumns() const { return FDrawingEnvelope ? FEnvelopeColumns.Columns() : FColumns; }
  const TVelocityColumns& ShownVelocity() const { return FDrawingEnvelope ? FEnvelopeVelocity.Columns() : FVelocity; }

  std::shared_ptr<const TEnvelopeSnapshot> FSnapshot = std::make_shared<TEnvelopeSnapshot>();
  bool FGrowing = false;
  std::optional<TDetailRequest> FPending;
  std::uint64_t FPendingVersion = 0;  // the snapshot's when it was asked for
  std::optional<TDetailRequest> FFailed;
  std::optional<TDetailRequest> FDetailRange;  // what FDetail holds, when complete
  // Whether FDetail covers its whole request, or only up to FDetailEndUs.
  bool FDetailFresh = false;
  double FDetailEndUs = 0;
  std::vector<TLogRecord> FDetail;
  std::vector<double> FDetailVelocity;  // at each record of FDetail
  // What the last Prepare drew one by one: the visible part of FDetail.
  std::vector<TLogRecord> FShownRecords;
  std::vector<double> FShownVelocity;
  TPlotColumns FColumns;  // of FDetail
  TVelocityColumns FVelocity;
  // A live burst's frame brings a few buckets: the envelope's columns follow them.
  TLiveEnvelopeColumns FEnvelopeColumns;
  TLiveVelocityColumns FEnvelopeVelocity, FWholeVelocity;
  bool FDrawingRecords = false;
  bool FDrawingEnvelope = false;
  TLaneScaling FScaling;
};
