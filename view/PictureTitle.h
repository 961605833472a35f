// The line above a saved or copied picture of the lanes, free of widgets: the log's
// file name, the burst's date and time as the name "Log YYYYMMDD_HHMMSS.csv" holds
// them, and Δt from A to B once both cursors are placed.
#pragma once

#include <optional>
#include <string>

#include "view/Cursors.h"

// Between the title's parts, where a title too long for its line breaks.
inline constexpr char PictureTitleSeparator[] = " \u2014 ";

// "Log 20270104_135630.csv — burst 2027-01-04 13:56:30 — Δt (B − A) 0.250000 s"; the
// parts there is nothing for are left out.
std::string PictureTitle(const std::string& LogPath, const TCursors& Cursors);

// "2027-01-04 13:56:30" of a log's file name, numbered ("_2") or not; none for a
// name of another form.
std::optional<std::string> BurstTimeOfName(const std::string& FileName);
