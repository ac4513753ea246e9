/*
 * Small routines for 8-bit text: trimming, line splitting, case folding, and integer parsing.
 * ParseInt falls back to Trim and from_chars when its fast digit loop cannot take the input.
 */
#include "text/Strings.h"

#include <charconv>

namespace orlimo::text {

namespace {
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// A plain loop: find_first_not_of searches the set of blanks once per character, and every
// number read from the element dictionary comes through here.
std::string_view Trim(std::string_view s) {
  size_t first = 0;
  size_t end = s.size();
  while (first < end && IsBlank(s[first])) ++first;
  while (end > first && IsBlank(s[end - 1])) --end;
  // An empty or all-blank input gives an empty view.
  return s.substr(first, end - first);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one break: skipping the LF keeps it from ending a second, empty piece. For example,
    // "a\r\nb" gives "a" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The text after the last break becomes the last piece, and it is empty when the text ends in a
  // break.
  lines.push_back(text.substr(start));
  return lines;
}

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char ToLowerAnsi(char c) {
  const auto b = static_cast<unsigned char>(c);
  // Both upper-case ranges sit 0x20 below their lower-case letters.
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A: return static_cast<char>(0x9A);  // Š
    case 0x8C: return static_cast<char>(0x9C);  // Œ
    case 0x8E: return static_cast<char>(0x9E);  // Ž
    case 0x9F: return static_cast<char>(0xFF);  // Ÿ
    default: return c;
  }
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

// Only ASCII is folded here, so accented letters must match byte for byte.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  return true;
}

std::optional<int> ParseInt(std::string_view s) {
  // Plain digits, nearly every number of the program's files, cannot overflow in nine places.
  if (!s.empty() && s.size() <= 9) {
    int value = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
      // The unsigned cast turns a byte below '0' into a large value, so one test rejects both
      // sides. For example, '-' - '0' wraps.
      const auto digit = static_cast<unsigned>(s[i] - '0');
      if (digit > 9) break;
      value = value * 10 + static_cast<int>(digit);
    }
    // Nine digits reach at most 999999999, which fits in an int. A sign, blank, or other character
    // sends the input down the slow path.
    if (i == s.size()) return value;
  }
  s = Trim(s);
  // from_chars takes no '+', so the plus is dropped first; "+-5" must still fail, so it is
  // rejected explicitly.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Overflow gives result_out_of_range, and trailing characters leave end short; "12a" stops at
  // 'a'.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace orlimo::text
