// What the burst view says when a command runs or ends, free of widgets (UTF-8):
// in its status line, or over its progress bar. Name is a file's name without its
// folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "logread/EdgeSearch.h"

inline constexpr char OpenHintText[] = "Open a log (File \u2192 Open, or drop it here), or arm a burst.";
inline constexpr char CopiedPictureText[] = "Copied the picture.";

// "Reading known.csv…", "Exporting to known slice.h5…"
std::string ReadingText(const std::string& Name);
std::string ExportingText(const std::string& Name);

// Go's edges search the lane under the pointer: why Lane (ViewLaneCount when the
// pointer is over none) has none to search.
std::string NoEdgeLaneText(std::size_t Lane);
// "No later change of D3.", "No earlier simultaneous A/B change."
std::string NoEdgeText(TEdgeLane Lane, int Direction);

std::string OpeningCancelledText(const std::string& Name, bool Reference);
std::string ReferenceShownText(const std::string& Name);
// How many lines went to Name, or that nothing was written.
std::string ExportEndedText(const std::string& Name, std::uint64_t Lines, bool Cancelled);
std::string PictureSavedText(const std::string& Name);
// Path as the system writes it.
std::string PictureNotWrittenText(const std::string& Path);
