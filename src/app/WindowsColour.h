#pragma once
// Colours in the settings are written as Windows colour values: red in the low byte, then
// green, then blue.
#include <QColor>

namespace orlimo {

inline QColor ColourOf(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

inline int WindowsColourOf(const QColor& colour) {
  return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

}  // namespace orlimo
