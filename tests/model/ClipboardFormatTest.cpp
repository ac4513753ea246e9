// The texts that carry pasted prose and formulas into a document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DocumentFormat.h"
#include "model/ElementDictionary.h"
#include "support/DocumentSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::BuildDocument;
using test::DocumentIsConsistent;
using test::Render;

// Loads the XML into a fresh document, checks that the document is consistent, and returns its
// rendered lines, so each test compares what a paste would show.
std::vector<std::string> Loaded(const std::string& xml) {
  TOrlimoFormulaList document;
  document.LoadFromString(xml);
  EXPECT_TRUE(DocumentIsConsistent(document));
  return Render(document);
}

// Bytes above 127 and the five XML specials become numeric character references; the ASCII
// characters tested, with CR, LF and 0x7F among them, pass through unchanged, and an empty input
// stays empty.
TEST(XmlEncodeAnsiTest, EncodesHighBytesAndSpecials) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x80", "&#128;"},    // defined in the code page, yet kept as its byte value
      {"\x82", "&#8218;"},   // 130
      {"\x8D", "&#141;"},    // no character in the code page
      {"\x99", "&#8482;"},   // 153
      {"\x9F", "&#376;"},    // 159
      {"\xE9", "&#233;"},
      {"\x8C\x91\x9C\x9E\x90", "&#338;&#8216;&#339;&#158;&#144;"},
      {"\"&'<>", "&#34;&#38;&#39;&#60;&#62;"},
      {"a b\r\n~\x7F", "a b\r\n~\x7F"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(XmlEncodeAnsi(in), out) << in;
}

// Every byte from 32 to 255, encoded and wrapped as a prose section between two letters, must load
// back as the same character in one quoted line; the only exception is the no-break space, which
// loads as a blank.
TEST(XmlEncodeAnsiTest, WrapperCarriesEveryByteIntoProse) {
  test::FixtureDictionary dictionary;
  for (int b = 32; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    const std::string expected = b == 0xA0 ? " " : c;  // a no-break space is read as a blank
    EXPECT_EQ(Loaded(WrapAsTextSection(XmlEncodeAnsi("a" + c + "b"))), std::vector<std::string>{"\"a" + expected + "b\""})
        << b;
  }
}

class ClipboardFormatTest : public test::ModelTest {};

TEST_F(ClipboardFormatTest, PlainTextInTheWrapper) {
  // Blanks become &#160;, and every line end, including one added after the last line, becomes
  // <br/>, all inside the XML declaration and root element.
  EXPECT_EQ(PlainTextToClipboardXml("a b\r\nc<\xE9", 0, 1024),
            R"(<?xml version="1.0" encoding="iso-8859-1"?><Orlimo> <Text>a&#160;b<br/>c&#60;&#233;<br/></Text></Orlimo>)");
}

struct TPasteCase {
  const char* Name;
  std::string Text;
  // Width 0 leaves lines unbroken; a positive width breaks them at that many characters.
  int Width;
  int MaxLineWidth;
  std::vector<std::string> Lines;
};

TEST_F(ClipboardFormatTest, PastedPlainTextBecomesProse) {
  // With a width of 10, a line breaks after its last blank within the width, or exactly at the
  // width when it has no blank. A line over MaxLineWidth loads as "...", as "abcdef" does under 6
  // while "abcde" stays. Tabs and control bytes vanish on loading, and a zero byte does not end
  // the text.
  const std::vector<TPasteCase> cases = {
      // Every line, the last one too, is followed by a line break.
      {"two lines give three", "ab\r\ncd", 0, 1024, {R"("ab)", "cd", R"(")"}},
      {"line feed", "ab\ncd", 0, 1024, {R"("ab)", "cd", R"(")"}},
      {"carriage return", "ab\rcd", 0, 1024, {R"("ab)", "cd", R"(")"}},
      {"a final break starts no line", "ab\r\n", 0, 1024, {R"("ab)", R"(")"}},
      {"empty line kept", "ab\n\r\ncd", 0, 1024, {R"("ab)", "", "cd", R"(")"}},
      {"nothing", "", 0, 1024, {R"("")"}},
      {"special paste at the last blank", "aaaa bbbb cccc", 10, 1024, {R"("aaaa bbbb )", "cccc", R"(")"}},
      {"special paste without blanks", "abcdefghijklmnopqrstuvw", 10, 1024, {R"("abcdefghij)", "klmnopqrst", "uvw", R"(")"}},
      {"line as wide as the width stays", "abcdefghij", 10, 1024, {R"("abcdefghij)", R"(")"}},
      {"blank in the first column", " abcdefghijk", 10, 1024, {R"(" )", "abcdefghij", "k", R"(")"}},
      {"line too long for the editor", "abcdef\nabcde", 0, 6, {R"("...)", "abcde", R"(")"}},
      {"too long after breaking", "aaaa bbbb", 5, 5, {R"("...)", "bbbb", R"(")"}},
      {"XML specials", R"(<&'">)", 0, 1024, {R"("<&'">)", R"(")"}},
      {"high bytes", "\x80\x82\x8D\x99\xE9\xFF", 0, 1024, {"\"\x80\x82\x8D\x99\xE9\xFF", R"(")"}},
      {"controls dropped when read", "a\tb\x01", 0, 1024, {R"("ab)", R"(")"}},
      {"zero byte does not end the text", std::string("a\0b", 3), 0, 1024, {R"("ab)", R"(")"}},
  };
  for (const TPasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Loaded(PlainTextToClipboardXml(c.Text, c.Width, c.MaxLineWidth)), c.Lines);
  }
}

// A formula typed as math characters, one element per character.
TOrlimoFormula& Formula(TOrlimoFormulaList& holder, const std::string& chars) {
  // Each character is added as a math element rather than prose, so the line stays a formula.
  TOrlimoFormula& line = *holder.AddLine();
  for (char c : chars) line.AddChar(c, false);
  return line;
}

// FormulaPasteXml returns the formula as prose when the caret sits on a prose character or the
// closing marker. Everywhere else it returns the formula saved as a one-line document. That covers
// math columns, the opening marker, columns at or past the line's end, a missing line, and column
// 0 of a line that continues a section.
TEST_F(ClipboardFormatTest, FormulaPastedInsideTextArrivesAsProse) {
  // Columns: [1] 0, opening marker 1, a 2, b 3, c 4, closing marker 5, [2] 6; line 1 goes on
  // inside a section.
  const auto document = BuildDocument({R"(1"abc"2)", R"("de)", R"(f")"});
  TOrlimoFormulaList holder;
  const TOrlimoFormula& formula = Formula(holder, "x < 1&'>");
  // In prose, each blank becomes a no-break space reference and each special becomes its numeric
  // reference.
  const std::string prose = WrapAsTextSection("x&#160;&#60;&#160;1&#38;&#39;&#62;");
  struct TTextPos {
    int Line, Column;
    bool Prose;
  };
  const std::vector<TTextPos> carets = {
      {0, 2, true},  {0, 3, true},  {0, 5, true},   // prose character, closing marker
      {0, 0, false}, {0, 1, false}, {0, 6, false},  // math, opening marker
      {0, 7, false}, {0, 40, false},                // at and beyond the end of the line
      {2, 0, false},                                // the first element of a line does not count
      {2, 1, true},  {9, 0, false},
  };
  TOrlimoFormulaList oneLine;
  // Copying the formula into a list of its own gives the exact XML expected for a math caret.
  oneLine.AddLine()->CopyFrom(*holder.Lines(0), 0, TCopyMode::Copy);
  for (const TTextPos& caret : carets) {
    SCOPED_TRACE(testing::Message() << caret.Line << ":" << caret.Column);
    const std::string xml = FormulaPasteXml(*document, caret.Line, caret.Column, formula);
    EXPECT_EQ(xml, caret.Prose ? prose : oneLine.SaveToString());
  }
  // Both forms load back to the same text: prose as one quoted line, math as the formula's own
  // rendering.
  EXPECT_EQ(Loaded(prose), std::vector<std::string>{R"("x < 1&'>")"});
  EXPECT_EQ(Loaded(oneLine.SaveToString()), Render(oneLine));
}

TEST_F(ClipboardFormatTest, EmptyFormulaPastedInMathIsNothing) {
  const auto document = BuildDocument({"1"});
  TOrlimoFormulaList holder;
  // An empty formula pasted in math yields an empty string.
  EXPECT_EQ(FormulaPasteXml(*document, 0, 0, *holder.AddLine()), "");
}

}  // namespace
}  // namespace orlimo
