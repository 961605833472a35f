/*
 * Adds each file of the :/icon resource folder to one QIcon for the application's windows.
 */
#include "app/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

void UseProgramIcon() {
  const QDir Images(":/icon");
  QIcon Icon;
  for (const QString& Name : Images.entryList()) Icon.addFile(Images.filePath(Name));
  QApplication::setWindowIcon(Icon);
}
