// The window tests share one application object, on Qt's offscreen platform
// unless another is asked for, with settings of their own, emptied before each
// test, and an envelope cache of their own: the user's are neither read nor touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "support/TempDir.h"

namespace {
class TFreshSettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { QSettings().clear(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VANTREL_TEST_FONTS
  // Offscreen on Windows, Qt draws with the fonts of one folder only, and ships none:
  // without them every character is the same empty box, as wide as the font is high,
  // and texts measure nothing like a real font's. The folder holds DejaVu Sans alone,
  // which fontconfig gives for "Sans Serif" on Linux, so that every family falls back
  // to it. Set here because wine passes no QT_* variable on from the environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) qputenv("QT_QPA_FONTDIR", VANTREL_TEST_FONTS);
#endif
  const TTempDir Settings;
  // The programs that tests start find the same settings.
  qputenv("XDG_CONFIG_HOME", Settings.Path().string().c_str());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(Settings.Path().string()));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(Settings.Path().string()));
#ifdef Q_OS_WIN
  // Windows keeps native settings in the registry, one for every test process at once,
  // which the paths above do not move: tests running side by side changed each other's.
  QSettings::setDefaultFormat(QSettings::IniFormat);
#endif
  const TTempDir Cache;
  qputenv("XDG_CACHE_HOME", Cache.Path().string().c_str());
  QApplication Application(argc, argv);
  QApplication::setApplicationName("Vantrel");
  QApplication::setOrganizationName("Vantrel tests");
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
  return RUN_ALL_TESTS();
}
