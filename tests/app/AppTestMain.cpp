// GUI tests run in one QApplication, offscreen, with a settings store of their own.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/OrlimoApplication.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Main windows enter the automation object on the session bus: never the user's. A test
  // that wants the object reached starts a bus of its own.
  const QTemporaryDir noBus;
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + noBus.filePath("no-bus").toUtf8());
  orlimo::TOrlimoApplication app(argc, argv);
  // Recent files and the working space go here, never to the user's own store.
  QStandardPaths::setTestModeEnabled(true);
  const QTemporaryDir store;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
