#pragma once
// Small helpers for 8-bit program text: trimming, line splitting, ASCII case folding and strict
// number parsing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlimo::text {

// Blanks, tabs, CR and LF at either end are removed (as Windows trims INI values and names).
std::string_view Trim(std::string_view s);

// The pieces of a text between its line breaks: CR LF, LF or a lone CR, as Windows programs
// and other systems write them. n breaks give n + 1 pieces, so an empty text is one empty line
// and a break at the end leaves an empty last piece. The pieces point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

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
