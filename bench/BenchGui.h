// What painting the burst view's lanes needs in a benchmark.
#pragma once

#include <QGuiApplication>

namespace Bench {

// Text needs a font database, and so an application object.
inline void NeedGuiApplication() {
  static int Argc = 1;
  static char Name[] = "vantrel-bench";
  static char* Argv[] = {Name, nullptr};
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication Application(Argc, Argv);
}

}  // namespace Bench
