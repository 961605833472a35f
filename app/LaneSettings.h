// The burst view's lanes as the settings keep them between runs: which lanes show
// and how each is scaled, by name.
#pragma once

#include <QString>
#include <cstddef>

#include "app/LanePlot.h"

QString LaneName(std::size_t Lane);

// Defaults stand for the lanes the settings name no mode for.
TLanePlot::TScaleModes SavedScaleModes(TLanePlot::TScaleModes Defaults);
void SaveScaleModes(const TLanePlot::TScaleModes& Modes);
TShownLanes SavedShownLanes();
void SaveShownLanes(const TShownLanes& Shown);
