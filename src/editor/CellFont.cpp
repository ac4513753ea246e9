#include "editor/CellFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace orlimo {

bool FontInstalled(const QString& family) {
  return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

QFont InstalledOrFixedFont(const QString& family) {
  QString face = family;
  if (!FontInstalled(face)) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(fixed).fixedPitch()) {
      // A platform without a fixed font of its own answers with its general one.
      fixed = QFont(QStringLiteral("monospace"));
      fixed.setStyleHint(QFont::Monospace);
    }
    // The platform may name an alias ("monospace"); the face it stands for is what the
    // per-character fonts of the editor are looked up by.
    face = QFontInfo(fixed).family();
  }
  // Either way the size is the caller's to set.
  QFont font(face);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace orlimo
