/*
 * Turns the lanes' scale modes and visibility into string lists for the settings and back. Modes
 * are stored by lane position, visibility by lane name, so a change in the lanes' order would
 * shift saved modes but not which lanes show.
 */
#include "app/LaneSettings.h"

#include <QStringList>

#include "app/Settings.h"

QString LaneName(std::size_t Lane) {
  return QString::fromLatin1(ViewLaneName(Lane).data(), static_cast<qsizetype>(ViewLaneName(Lane).size()));
}

namespace {
QStringList ScaleModeNames(const TLanePlot::TScaleModes& Modes) {
  QStringList Names;
  // A lane zoomed by hand comes back scaled to what is visible.
  for (const TScaleMode Mode : Modes) Names << (Mode == TScaleMode::Whole ? "whole" : "visible");
  return Names;
}

// Modes arrives holding the defaults, and lanes past the end of Names keep them: a list of just
// "whole" sets lane 0 alone. Any other word reads as Visible.
TLanePlot::TScaleModes ScaleModesNamed(const QStringList& Names, TLanePlot::TScaleModes Modes) {
  for (std::size_t Lane = 0; Lane < Modes.size() && Lane < static_cast<std::size_t>(Names.size()); ++Lane)
    Modes[Lane] = Names[static_cast<int>(Lane)] == "whole" ? TScaleMode::Whole : TScaleMode::Visible;
  return Modes;
}

QStringList LaneNamesOf(const TShownLanes& Shown) {
  QStringList Names;
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane)
    if (Shown[Lane]) Names << LaneName(Lane);
  return Names;
}

TShownLanes LanesNamed(const QStringList& Names) {
  TShownLanes Shown;
  for (std::size_t Lane = 0; Lane < ViewLaneCount; ++Lane) Shown[Lane] = Names.contains(LaneName(Lane));
  return Shown;
}
}  // namespace

TLanePlot::TScaleModes SavedScaleModes(TLanePlot::TScaleModes Defaults) {
  return ScaleModesNamed(Setting(SettingKeys::LaneScales).toStringList(), Defaults);
}

void SaveScaleModes(const TLanePlot::TScaleModes& Modes) { SetSetting(SettingKeys::LaneScales, ScaleModeNames(Modes)); }

TShownLanes SavedShownLanes() {
  // The default names every lane, since an empty list would read as all lanes hidden.
  return LanesNamed(Setting(SettingKeys::LanesShown, LaneNamesOf(AllLanes())).toStringList());
}

void SaveShownLanes(const TShownLanes& Shown) { SetSetting(SettingKeys::LanesShown, LaneNamesOf(Shown)); }
