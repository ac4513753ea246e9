#pragma once
// Small helpers for 8-bit program text: trimming, ASCII case folding and strict number parsing.
#include <optional>
#include <string>
#include <string_view>

namespace orlimo::text {

// Blanks, tabs, CR and LF at either end are removed (as Windows trims INI values and names).
std::string_view Trim(std::string_view s);

char ToLowerAscii(char c);
// Lower case of a Windows-1252 letter (ASCII, the accented Latin-1 letters, and
// Š Œ Ž Ÿ), as Windows folds them when it compares text without regard to case.
char ToLowerAnsi(char c);
std::string ToLowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Decimal integer with an optional sign and nothing else (blanks around it allowed);
// nullopt for anything else, including overflow of 32 bits.
std::optional<int> ParseInt(std::string_view s);

}  // namespace orlimo::text
