#include "platform/WindowState.h"

#include <QByteArray>
#include <QWidget>

#include "config/IniFile.h"

namespace orlimo {

namespace {

constexpr const char* Section = "WindowState";

std::string KeyOf(const QWidget& window) {
  return window.objectName().isEmpty() ? "Geometry" : window.objectName().toStdString() + ".Geometry";
}

}  // namespace

bool RestoreWindowState(QWidget& window, const std::filesystem::path& settingsFile) {
  const TIniFile ini(settingsFile);
  const std::string value = ini.ReadString(Section, KeyOf(window));
  if (value.empty()) return false;
  return window.restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(value)));
}

bool SaveWindowState(const QWidget& window, const std::filesystem::path& settingsFile) {
  TIniFile ini(settingsFile);
  ini.Write(Section, KeyOf(window), window.saveGeometry().toBase64().toStdString());
  return ini.Save(settingsFile);
}

}  // namespace orlimo
