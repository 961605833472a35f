// What the lanes of the burst view show, free of widgets: the visible range over
// the log's (and a reference's) extent, each lane's scale by its mode, the lanes
// shown, the cursors and markers, and what the lanes' keys do to them. The lanes'
// widget feeds it the events and draws what it holds.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "view/CursorTool.h"
#include "view/KeptWork.h"
#include "view/PlotData.h"
#include "view/ViewContent.h"
#include "view/ViewRange.h"

class TLaneView {
 public:
  using TScaleModes = std::array<TScaleMode, ViewLaneCount>;

  TLaneView();

  // Starts over with another log: no content, cursors or markers yet, fitted.
  void StartOver();
  // Growing: the log is still being written. The extent follows the snapshot, or
  // ExtentEndUs when that is later (a live burst's whole duration).
  void SetSnapshot(std::shared_ptr<const TEnvelopeSnapshot> Snapshot, bool Growing, double ExtentEndUs);
  // A second log on the same time axis, counted from its own trigger, which the
  // axis and the scales take in; null: none.
  void SetReference(std::shared_ptr<const TEnvelopeSnapshot> Snapshot);
  bool HasReference() const { return FHasReference; }
  // The units of the scales and the hover, the velocity lane's window.
  void SetScaling(const TLaneScaling& Scaling);
  const TLaneScaling& Scaling() const { return FScaling; }

  TViewRange& Range() { return FRange; }
  const TViewRange& Range() const { return FRange; }
  TViewContent& Content() { return FContent; }
  const TViewContent& Content() const { return FContent; }
  TViewContent& Reference() { return FReference; }
  TCursorTool& Tool() { return FTool; }
  const TCursorTool& Tool() const { return FTool; }

  // The active cursor's time, or the middle of the view.
  double FocusTime() const;
  // The active cursor (A when none is placed) to TimeUs, the range panned to bring
  // it into view.
  void JumpTo(double TimeUs);
  // At FocusTime; an empty Name takes TMarkers::NextName().
  std::size_t AddMarker(const std::string& Name) { return FTool.Markers().Add(Name, FocusTime()); }
  // The markers, cursors and range of Work in place of those there are.
  void Restore(const TKeptWork& Work);
  TKeptWork Work() const;

  const TScaleModes& ScaleModes() const { return FModes; }
  void SetScaleModes(const TScaleModes& Modes) { FModes = Modes; }
  // The scales for Drawing and Reference as they are drawn, by each lane's mode:
  // from then on the scales shown.
  const TLaneScales& ShowScales(const TDrawing& Drawing, const TDrawing& Reference);
  const TLaneScales& ShownScales() const { return FShown; }
  // Factor < 1 zooms Lane's shown scale in about the value RowsUp of its Rows
  // pixel rows above its lowest; the lane's scale is the user's from then on. False
  // for a logic lane, whose scale stays.
  bool ZoomLane(std::size_t Lane, double Factor, int RowsUp, int Rows);

  const TShownLanes& ShownLanes() const { return FShownLanes; }
  // False when nothing changes: at least one lane stays shown.
  bool SetShownLanes(TShownLanes Shown);

  // A key of the lanes that zooms about Column, pans or fits; false for any other.
  bool Perform(TCommand Command, double Column);

 private:
  void Extend();

  TViewRange FRange;
  TViewContent FContent;
  TViewContent FReference;
  bool FHasReference = false;
  TLaneScales FWhole{};     // the whole burst's
  double FExtentEndUs = 0;  // a live burst's whole duration
  TScaleModes FModes;
  TLaneScales FManual{};
  TLaneScales FShown{};
  TShownLanes FShownLanes = AllLanes();
  TLaneScaling FScaling;
  TCursorTool FTool;
};
