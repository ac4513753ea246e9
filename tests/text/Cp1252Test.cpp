#include "text/Cp1252.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "text/Strings.h"

namespace orlimo::text {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp1252, TableCases) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {'a', "a"},          {0x80, "\u20AC"}, {0x85, "\u2026"}, {0x96, "\u2013"},
      {0x9F, "\u0178"},    {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
      {0x81, "\u0081"},    {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"},
      {0x9D, "\u009D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), std::string(1, static_cast<char>(c.byte))) << int(c.byte);
  }
}

TEST(Cp1252, UnmappableAndMalformedUtf8BecomeReplacement) {
  EXPECT_EQ(Utf8ToAnsi("a\u03C0b"), "a?b");              // Greek pi has no byte
  EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");         // outside the code page
  EXPECT_EQ(Utf8ToAnsi("x\xC3"), "x?");                   // cut short
  EXPECT_EQ(Utf8ToAnsi("\xC0\x80"), "?");                 // overlong
  EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80", '#'), "#");        // a surrogate
  EXPECT_EQ(Utf8ToAnsi("ab\xC3\xA9" "cd\xE2\x82\xAC"), "ab\xE9" "cd\x80");  // runs of ASCII between
}

TEST(Strings, ParseIntIsStrict) {
  EXPECT_EQ(ParseInt(" 42 "), 42);
  EXPECT_EQ(ParseInt("-3"), -3);
  EXPECT_EQ(ParseInt("+7"), 7);
  EXPECT_FALSE(ParseInt(""));
  EXPECT_FALSE(ParseInt("abc"));
  EXPECT_FALSE(ParseInt("12x"));
  EXPECT_FALSE(ParseInt("+-1"));
  EXPECT_FALSE(ParseInt("99999999999"));
  EXPECT_EQ(ParseInt("007"), 7);
  EXPECT_EQ(ParseInt("123456789"), 123456789);
  EXPECT_EQ(ParseInt("2147483647"), 2147483647);
  EXPECT_FALSE(ParseInt("2147483648"));
}

TEST(Strings, TrimAndCase) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_TRUE(EqualsNoCase("Orlimo", "ORLIMO"));
  EXPECT_FALSE(EqualsNoCase("Orlimo", "Orlim"));
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("x"), "x");
}

TEST(Strings, ToLowerAnsiFoldsWindows1252Letters) {
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'1', '1'},   {0xC0, 0xE0}, {0xDE, 0xFE},
      {0xD7, 0xD7}, {0xDF, 0xDF}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
  };
  for (const auto& [upper, lower] : cases)
    EXPECT_EQ(static_cast<unsigned char>(ToLowerAnsi(static_cast<char>(upper))), lower) << int(upper);
}

TEST(Strings, SplitLinesAtEveryKindOfBreak) {
  const struct {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},       // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},    // CR, then CR LF
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n", {"a", ""}},             // a break at the end leaves an empty last line
      {"\r", {"", ""}},
      {"\n\n", {"", "", ""}},
      {"\r\n", {"", ""}},
      {" a \t\n", {" a \t", ""}},        // blanks stay
      {std::string_view("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
}  // namespace orlimo::text
