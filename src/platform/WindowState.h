#pragma once
// Position, size and state of a top-level window, kept in its own section of the settings
// file.
#include <filesystem>

class QWidget;

namespace orlimo {

// False when the file holds nothing for the window (it keeps its place).
bool RestoreWindowState(QWidget& window, const std::filesystem::path& settingsFile);
// Keeps the file's other sections; false when it could not be written.
bool SaveWindowState(const QWidget& window, const std::filesystem::path& settingsFile);

}  // namespace orlimo
