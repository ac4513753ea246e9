/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80..0x9F are looked up in the table,
 * and every other byte equals its code point; the reverse direction tests those identity ranges
 * first and then scans the table. AnsiToUtf8 sends each byte through UnicodeOfAnsi and AppendUtf8.
 * Utf8ToAnsi copies ASCII runs unchanged, decodes every other sequence with DecodeUtf8, maps it
 * back with AnsiOfUnicode, and writes the replacement byte wherever either step fails.
 */
#include "text/Cp1252.h"

#include <array>

namespace orlimo::text {
namespace {

// 0x80..0x9F; every other byte is its own code point (Latin-1).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at `pos`; returns false on a malformed one (pos moves by one).
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  int extra;
  char32_t min;
  if (b0 < 0x80) { cp = b0; ++pos; return true; }
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else { ++pos; return false; }
  // The sequence needs bytes up to pos + extra, so a lead byte that is cut off at the end fails.
  // For example, a lone 0xC3 as the last byte gives pos + 1 == size.
  if (pos + extra >= s.size()) { ++pos; return false; }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    // Only the lead byte is consumed here, so the stray byte is decoded afresh on the next call.
    if ((b & 0xC0) != 0x80) { ++pos; return false; }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  // Here pos has already passed the whole sequence, so an overlong form (C0 80 gives cp 0, below
  // min 0x80) or a surrogate costs one replacement, not one per byte.
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

char32_t UnicodeOfAnsi(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

bool AnsiOfUnicode(char32_t codePoint, char& byte) {
  // Code points 0x80..0x9F are not in this range; they map only where the table holds them.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    byte = static_cast<char>(codePoint);
    return true;
  }
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) {
      // The index i is the reverse of UnicodeOfAnsi's byte - 0x80.
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Example: cp 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  // This is only a size hint; the appends grow the string past it when needed.
  out.reserve(ansi.size() + ansi.size() / 4);
  for (char c : ansi) AppendUtf8(out, UnicodeOfAnsi(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII is the same in both: copy runs of it whole (most text of the program's files).
    size_t run = pos;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.substr(pos, run - pos));
    pos = run;
    // This is needed because DecodeUtf8 reads s[pos] without checking the bounds.
    if (pos == utf8.size()) break;
    char32_t cp = 0;
    char byte;
    if (DecodeUtf8(utf8, pos, cp) && AnsiOfUnicode(cp, byte))
      out += byte;
    else
      out += replacement;
  }
  return out;
}

}  // namespace orlimo::text
