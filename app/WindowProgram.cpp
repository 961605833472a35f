#include "app/WindowProgram.h"

#include <QApplication>

#include "app/Colours.h"
#include "app/ProgramIcon.h"
#include "app/Settings.h"

void SetUpWindowProgram() {
  QApplication::setApplicationName("Vantrel");
  QApplication::setOrganizationName("Vantrel");
#ifdef _WIN32
  UseProgramIcon();
#endif
  UseDarkColours(Setting(SettingKeys::DarkColours, false).toBool());
}
