// How finely the windows' progress bars count the work they show.
#pragma once

inline constexpr int ProgressSteps = 1000;
