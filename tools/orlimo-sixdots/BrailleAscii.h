#pragma once
// Braille ASCII shown as Unicode braille patterns, the viewer's braille cells.
#include <QString>

#include "BrailleAsciiTable.h"

namespace orlimo {

// The braille pattern of a Braille ASCII character; any other character as it stands.
inline QChar BrailleCell(QChar ascii) {
  const int dots = BrailleAsciiDots(ascii.unicode());
  return dots < 0 ? ascii : QChar(static_cast<ushort>(0x2800 + dots));
}

inline QString BrailleCells(const QString& ascii) {
  QString cells(ascii.size(), QChar());
  for (qsizetype i = 0; i < ascii.size(); ++i) cells[i] = BrailleCell(ascii[i]);
  return cells;
}

}  // namespace orlimo
