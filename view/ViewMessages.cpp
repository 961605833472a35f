/*
 * Words the burst view's messages about reading, exporting, edge searches, the reference and saved
 * pictures. Each function only joins its arguments into one sentence and keeps no state.
 */
#include "view/ViewMessages.h"

#include "view/PlotData.h"
#include "view/TimeText.h"

std::string ReadingText(const std::string& Name) { return "Reading " + Name + "\u2026"; }

std::string ExportingText(const std::string& Name) { return "Exporting to " + Name + "\u2026"; }

// The velocity lane has its own answer; other values, ViewLaneCount among them, get the general
// hint.
std::string NoEdgeLaneText(std::size_t Lane) {
  return Lane == VelocityLane ? "Velocity has no edges: point at a lane of the log." : "Point at a lane first.";
}

// An empty Lane stands for simultaneous changes. A Direction of 0 would read as "earlier".
std::string NoEdgeText(TEdgeLane Lane, int Direction) {
  const std::string What =
      Lane ? "change of " + std::string(LaneNames[static_cast<std::size_t>(*Lane)]) : "simultaneous A/B change";
  return std::string("No ") + (Direction > 0 ? "later" : "earlier") + " " + What + ".";
}

std::string OpeningCancelledText(const std::string& Name, bool Reference) {
  return (Reference ? "Opening the reference " : "Opening ") + Name + " was cancelled.";
}

std::string ReferenceShownText(const std::string& Name) {
  return "Reference: " + Name + ", drawn dashed and muted under the burst, aligned at its trigger.";
}

// Lines is ignored after a cancellation; otherwise 100001 reads "100,001".
std::string ExportEndedText(const std::string& Name, std::uint64_t Lines, bool Cancelled) {
  if (Cancelled) return "The export to " + Name + " was cancelled; nothing was written.";
  return "Exported " + CountText(Lines) + " lines to " + Name + ".";
}

std::string PictureSavedText(const std::string& Name) { return "Saved the picture as " + Name + "."; }

std::string PictureNotWrittenText(const std::string& Path) { return "Cannot write the picture to '" + Path + "'."; }
