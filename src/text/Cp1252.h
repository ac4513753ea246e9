#pragma once
// The one place where 8-bit program text (Windows-1252) meets Unicode.
// Inside the program a byte is a character and a column; UTF-8 only exists at the borders
// (XML files, the screen, Python, JSON output).
#include <string>
#include <string_view>

namespace orlimo::text {

// Code point of one Windows-1252 byte. The five bytes without a character (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so they survive a round trip.
char32_t UnicodeOfAnsi(unsigned char byte);

// The Windows-1252 byte of a code point; false when the code page has none.
bool AnsiOfUnicode(char32_t codePoint, char& byte);

std::string AnsiToUtf8(std::string_view ansi);

// Characters without a Windows-1252 byte, and malformed UTF-8, become `replacement`.
std::string Utf8ToAnsi(std::string_view utf8, char replacement = '?');

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace orlimo::text
