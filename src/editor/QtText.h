#pragma once
// The border between 8-bit program text (Windows-1252) and Qt's strings: whatever goes to the
// screen, a dialog, the clipboard or assistive technology, or comes back from them, crosses
// here. One byte is one QChar, so a column of program text stays a column of the QString.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace orlimo {

QString ScreenText(std::string_view programText);

// A character without a Windows-1252 byte (a surrogate pair counts as one) becomes '?'.
std::string ProgramText(const QString& screenText);

// The byte of one typed character; nullopt when the code page has none.
std::optional<char> ProgramChar(QChar c);

}  // namespace orlimo
