/*
 * Checks the conversion between the program's byte strings and the QString shown on screen.
 * ScreenText turns each byte into exactly one UTF-16 unit, following the Windows-1252 code page.
 * ProgramText converts back, and ProgramChar converts a single unit, giving a false value for a
 * unit that has no byte. Texts keep their length, zero bytes included, and characters outside the
 * code page become '?'.
 */
#include "editor/QtText.h"

#include <gtest/gtest.h>

#include <string>

namespace orlimo {
namespace {

// std::string(1, c) keeps a zero byte, where a string literal would end at it.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(QtText, EveryByteIsOneCharacterAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    const QString shown = ScreenText(Byte(b));
    ASSERT_EQ(shown.size(), 1) << b;
    EXPECT_EQ(ProgramText(shown), Byte(b)) << b;
    EXPECT_EQ(ProgramChar(shown[0]), static_cast<char>(b)) << b;
  }
}

// Most bytes from 0x80 to 0x9F map to the code page's punctuation and letters, such as 0x80 to
// U+20AC. The bytes listed as having no character map to the C1 control of the same value, so they
// still round-trip.
TEST(QtText, BytesFollowWindows1252) {
  const struct {
    unsigned char byte;
    char16_t unit;
  } cases[] = {
      {'a', u'a'},      {0x00, 0x0000},  {0x7F, 0x007F},  {0x80, 0x20AC},  // euro sign
      {0x85, 0x2026},   {0x8A, 0x0160},  {0x96, 0x2013},  {0x9F, 0x0178},
      {0x81, 0x0081},   {0x8D, 0x008D},  {0x8F, 0x008F},  {0x90, 0x0090},  // no character:
      {0x9D, 0x009D},                                                     // the C1 control
      {0xA0, 0x00A0},   {0xE9, 0x00E9},  {0xFF, 0x00FF},                  // no-break space, é, ÿ
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenText(Byte(c.byte)), QString(QChar(c.unit))) << int(c.byte);
    EXPECT_EQ(ProgramText(QString(QChar(c.unit))), Byte(c.byte)) << int(c.byte);
  }
}

TEST(QtText, WholeTextsKeepTheirLengthAndZeroBytes) {
  const std::string program("a\0\x80\xE9z", 5);
  const QString shown = ScreenText(program);
  EXPECT_EQ(shown, QString::fromUtf16(u"a\u0000\u20AC\u00E9z", 5));
  EXPECT_EQ(ProgramText(shown), program);
  EXPECT_TRUE(ScreenText("").isEmpty());
  EXPECT_EQ(ProgramText(QString()), "");
}

// A surrogate pair counts as one character and becomes a single '?'. An unpaired or reversed
// surrogate becomes one '?' for each unit.
TEST(QtText, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    const char16_t* text;
    const char* program;
  } cases[] = {
      {u"a\u03C0b", "a?b"},              // Greek pi
      {u"\u2200x", "?x"},                // for all
      {u"x\U0001F600y", "x?y"},          // a surrogate pair is one character
      {u"\xD800" "a", "?a"},             // a high surrogate alone
      {u"a\xDC00", "a?"},                // a low surrogate alone
      {u"\xDC00\xD800", "??"},           // in the wrong order: two
      {u"\u20AC\u0178", "\x80\x9F"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramText(QString::fromUtf16(c.text)), c.program) << c.program;
  EXPECT_FALSE(ProgramChar(QChar(0x03C0)));
  EXPECT_FALSE(ProgramChar(QChar(0xD800)));
}

}  // namespace
}  // namespace orlimo
