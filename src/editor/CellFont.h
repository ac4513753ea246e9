#pragma once
// The face of every control whose columns are the characters of a line: the editors, the
// buffer memo, the calculator's expression, the search edits.
#include <QFont>
#include <QString>

namespace orlimo {

// True when `family` is installed (letter case aside).
bool FontInstalled(const QString& family);

// `family` when it is installed, otherwise the system's fixed-pitch font: the faces the
// settings name by default are missing on most Linux systems, and a substitute chosen by
// name alone may be proportional, drawn in cells wider than its letters.
QFont InstalledOrFixedFont(const QString& family);

}  // namespace orlimo
