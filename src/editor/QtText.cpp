#include "editor/QtText.h"

#include "text/Cp1252.h"

namespace orlimo {

QString ScreenText(std::string_view programText) {
  QString out(static_cast<qsizetype>(programText.size()), Qt::Uninitialized);
  QChar* to = out.data();
  // Every Windows-1252 character lies in the basic plane: one byte, one UTF-16 unit.
  for (const unsigned char c : programText) *to++ = QChar(static_cast<char16_t>(text::UnicodeOfAnsi(c)));
  return out;
}

std::string ProgramText(const QString& screenText) {
  std::string out;
  out.reserve(static_cast<std::size_t>(screenText.size()));
  for (qsizetype i = 0; i < screenText.size(); ++i) {
    const QChar c = screenText[i];
    if (c.isHighSurrogate() && i + 1 < screenText.size() && screenText[i + 1].isLowSurrogate()) ++i;
    out += ProgramChar(c).value_or('?');
  }
  return out;
}

std::optional<char> ProgramChar(QChar c) {
  char byte = 0;
  if (!text::AnsiOfUnicode(c.unicode(), byte)) return std::nullopt;
  return byte;
}

}  // namespace orlimo
