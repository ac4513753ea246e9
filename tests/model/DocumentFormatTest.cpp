// Documents written as XML, read back, cut short, and saved to files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"
#include "support/DocumentSupport.h"
#include "support/ModelSupport.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::BuildDocument;
using test::Compact;
using test::DocumentIsConsistent;
using test::Render;
using test::SameDocument;

namespace fs = std::filesystem;

// Fixture ids (tests/fixtures/model/dict.xml).
constexpr int32_t kFraction = 101;
constexpr int32_t kIntegral = 103;
constexpr int32_t Close(int32_t id) { return MakeElementId(id, mkClose); }
constexpr int32_t Sep(int32_t id) { return MakeElementId(id, mkSep); }
constexpr int32_t Sep2(int32_t id) { return MakeElementId(id, mkSep2); }

const std::string kUtf8 = R"(<?xml version="1.0" encoding="UTF-8"?>)";

struct TTitle {
  int Line, Index, Level;
};

std::unique_ptr<TOrlimoFormulaList> BuildWithTitles(const std::vector<std::string>& lines,
                                                    const std::vector<TTitle>& titles) {
  auto document = BuildDocument(lines);
  for (const TTitle& t : titles) document->SetTitleLevel(t.Line, t.Index, t.Level);
  return document;
}

std::vector<std::string> Loaded(const std::string& xml) {
  TOrlimoFormulaList document;
  document.LoadFromString(xml);
  EXPECT_TRUE(DocumentIsConsistent(document));
  return Render(document);
}

class DocumentFormatTest : public test::ModelTest {};

// --- writing -------------------------------------------------------------------------------

struct TWriteCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<TTitle> Titles;
  std::string Xml;  // compacted
};

TEST_F(DocumentFormatTest, WritesContainersPerLineAndSection) {
  const auto id = [](int32_t v) { return std::to_string(v); };
  const std::vector<TWriteCase> cases = {
      {"two empty lines", {"", ""}, {}, "<orlimo><math><newline/></math></orlimo>"},
      {"math", {"1+2"}, {}, R"(<orlimo><math><element id="11"/><element id="40"/><element id="12"/></math></orlimo>)"},
      {"first line opens text: empty math container first",
       {R"("ab")"},
       {},
       "<orlimo><math/><text>ab</text><math/></orlimo>"},
      {"section over two lines",
       {R"(1"ab)", R"(cd"2)"},
       {},
       R"(<orlimo><math><element id="11"/></math><text>ab<br/>cd</text><math><element id="12"/></math></orlimo>)"},
      {"line break after math",
       {R"("a")", "1"},
       {},
       R"(<orlimo><math/><text>a</text><math><newline/><element id="11"/></math></orlimo>)"},
      {"empty line inside a section", {R"("a)", "", R"(b")"}, {}, "<orlimo><math/><text>a<br/><br/>b</text><math/></orlimo>"},
      {"both separator kinds and closing markers",
       {"{1|2}$0_1`2~"},
       {},
       R"(<orlimo><math><element id="101"/><element id="11"/><element id=")" + id(Sep(kFraction)) + R"(" sep=")" +
           id(Sep(kFraction)) + R"("/><element id="12"/><element id=")" + id(Close(kFraction)) + R"(" close=")" +
           id(Close(kFraction)) + R"("/><element id="103"/><element id="10"/><element id=")" + id(Sep(kIntegral)) +
           R"(" sep=")" + id(Sep(kIntegral)) + R"("/><element id="11"/><element id=")" + id(Sep2(kIntegral)) +
           R"(" sep=")" + id(Sep2(kIntegral)) + R"("/><element id="12"/><element id=")" + id(Close(kIntegral)) +
           R"(" close=")" + id(Close(kIntegral)) + R"("/></math></orlimo>)"},
      {"blanks: math blank as char, prose blank as no-break space",
       {R"(1 2"a b")"},
       {},
       "<orlimo><math><element id=\"11\"/><element char=\" \"/><element id=\"12\"/></math>"
       "<text>a\u00A0b</text><math/></orlimo>"},
      {"characters without entry", {"x<\xE9"}, {}, "<orlimo><math><element char=\"x\"/><element char=\"&lt;\"/><element char=\"\u00E9\"/></math></orlimo>"},
      {"title", {R"("Title")"}, {{0, 0, 2}}, "<orlimo><math/><text><h2>Title</h2></text><math/></orlimo>"},
      {"title over two lines",
       {R"(1"Ti)", R"(tle")"},
       {{0, 1, 1}},
       R"(<orlimo><math><element id="11"/></math><text><h1>Ti</h1><br/>tle</text><math/></orlimo>)"},
      {"titles of every level",
       {R"("a""b")", R"("c""d")"},
       {{0, 0, 1}, {0, 3, 2}, {1, 0, 3}, {1, 3, 4}},
       "<orlimo><math/><text><h1>a</h1></text><math/><text><h2>b</h2></text><math><newline/></math>"
       "<text><h3>c</h3></text><math/><text><h4>d</h4></text><math/></orlimo>"},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto document = BuildWithTitles(c.Lines, c.Titles);
    const std::string xml = document->SaveToString();
    EXPECT_EQ(xml.rfind(kUtf8, 0), 0u) << xml;
    EXPECT_EQ(Compact(xml), c.Xml);
  }
}

TEST_F(DocumentFormatTest, DocumentOfOneEmptyLineWritesNothing) {
  TOrlimoFormulaList document;
  EXPECT_EQ(document.SaveToString(), "");
  document.AddLine();
  EXPECT_EQ(document.SaveToString(), "");
  std::ostringstream stream;
  document.SaveToStream(stream);
  EXPECT_EQ(stream.str(), "");
}

// A math marker left inside a section (its closing marker deleted) must not vanish into the
// text container, where no reader looks for it.
TEST_F(DocumentFormatTest, MathAfterUnclosedSectionIsKept) {
  auto document = BuildDocument({R"("ab)"});
  document->Lines(0)->AddChar('1', false);
  TOrlimoFormulaList loaded;
  loaded.LoadFromString(document->SaveToString());
  EXPECT_EQ(Render(loaded), (std::vector<std::string>{R"("ab"[1])"}));
}

TEST_F(DocumentFormatTest, MatchesReferenceFile) {
  const auto document = BuildWithTitles({R"("Chapter one")", "", R"(1+{2|x} "a <b> & c)", R"(still text"$0_1`2~)"},
                                        {{0, 0, 1}});
  EXPECT_EQ(document->SaveToString(), test::ReadFile(test::FixturePath("format/sample.orlimo")));
  TOrlimoFormulaList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(test::FixturePath("format/sample.orlimo")));
  EXPECT_TRUE(SameDocument(*document, loaded));
}

// --- reading -------------------------------------------------------------------------------

struct TReadCase {
  const char* Name;
  std::string Xml;
  std::vector<std::string> Lines;
};

TEST_F(DocumentFormatTest, ReadsDocuments) {
  const std::string fraction = "<element id=\"101\"/><element id=\"11\"/><element id=\"" +
                               std::to_string(Sep(kFraction)) + "\" sep=\"0\"/><element id=\"12\"/><element id=\"" +
                               std::to_string(Close(kFraction)) + "\"/>";
  const std::vector<TReadCase> cases = {
      {"empty input", "", {""}},
      {"empty root", "<orlimo/>", {""}},
      {"names in any case", R"(<ORLIMO><Math><ELEMENT ID="11"/><NewLine/></Math><TEXT>a</TEXT></ORLIMO>)", {"[1]", R"("a")"}},
      {"line breaks", R"(<orlimo><text>a<br/>b</text><math><newline/><element id="11"/></math></orlimo>)", {R"("a)", R"(b")", "[1]"}},
      {"unknown id dropped", R"(<orlimo><math><element id="11"/><element id="9999"/><element id="12"/></math></orlimo>)", {"[1][2]"}},
      {"id not a number types char", R"(<orlimo><math><element id="abc" char="x1"/></math></orlimo>)", {"[x][1]"}},
      {"id 0, negative or absent types char",
       R"(<orlimo><math><element id="0" char="+"/><element id="-2" char="2"/><element char="1"/></math></orlimo>)",
       {"[+][2][1]"}},
      {"separators read by id", "<orlimo><math>" + fraction + "</math></orlimo>", {"[{][1][|][2][}]"}},
      {"math blanks dropped at line end only",
       R"(<orlimo><math><element id="11"/><element char=" "/><element id="12"/><element char=" "/><element char=" "/><newline/><element char=" "/></math></orlimo>)",
       {"[1][ ][2]", ""}},
      {"no-break spaces in prose are blanks", kUtf8 + "<orlimo><text>a\u00A0b&#160;c</text></orlimo>", {R"("a b c")"}},
      {"UTF-8 converted", kUtf8 + "<orlimo><text>\u00E9\u20AC</text><math><element char=\"\u00E9\"/></math></orlimo>",
       {"\"\xE9\x80\"[\xE9]"}},
      {"references in UTF-8", kUtf8 + "<orlimo><text>&#233;&#x20AC;&lt;&amp;&gt;&quot;&apos;</text></orlimo>",
       {"\"\xE9\x80<&>\"'\""}},
      {"other encoding keeps bytes",
       "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><orlimo><text>\xC3\xA9&#233;&#8218;&#128;&#141;</text></orlimo>",
       {"\"\xC3\xA9\xE9\x82\x80\x8D\""}},
      {"no declaration keeps bytes", "<orlimo><text>\xC3\xA9</text></orlimo>", {"\"\xC3\xA9\""}},
      {"declaration after the root does not count",
       "<orlimo><text>\xC3\xA9</text></orlimo><?xml version=\"1.0\" encoding=\"UTF-8\"?>", {"\"\xC3\xA9\""}},
      {"only the exact name UTF-8 converts", "<?xml version=\"1.0\" encoding=\"utf-8\"?><orlimo><text>\xC3\xA9</text></orlimo>",
       {"\"\xC3\xA9\""}},
      {"control characters dropped", R"(<orlimo><text>a&#9;b&#1;c</text><math><element char="x&#10;y"/></math></orlimo>)",
       {R"("abc"[x][y])"}},
      {"decoded text is not decoded twice", "<orlimo><text>&amp;#160;&amp;amp;</text></orlimo>", {"\"&#160;&amp;\""}},
      {"unknown entities and lone ampersands stay", "<orlimo><text>a&nbsp;b &c</text></orlimo>", {"\"a&nbsp;b &c\""}},
      {"prose inside other nodes", "<orlimo><text>a<b>bold<i>x</i></b>c</text></orlimo>", {R"("aboldxc")"}},
      {"nested text node is prose", "<orlimo><text>a<text>b</text>c</text></orlimo>", {R"("abc")"}},
      {"character data section", "<orlimo><text><![CDATA[<a&b>]]></text></orlimo>", {R"("<a&b>")"}},
      {"text markers in math dropped",
       R"(<orlimo><math><element id="1"/><element id="131073"/><element char="&quot;"/><element id="11"/></math></orlimo>)",
       {"[1]"}},
      {"other nodes ignored",
       R"(<orlimo><foo><element id="11"/></foo><math><text>t</text>x<br/><element id="12"/></math>y</orlimo>)",
       {"[2]"}},
      {"title right after the opening marker", R"(<orlimo><math><element id="11"/></math><text><h4>T</h4>x</text></orlimo>)",
       {R"([1]"#4Tx")"}},
      {"title continuing from the line above", "<orlimo><text><h1>A</h1><br/><H1>B</H1></text></orlimo>",
       {R"("#1A)", R"(B")"}},
      {"title of another level starts a section", "<orlimo><text><h1>A</h1><br/><h2>B</h2></text></orlimo>",
       {R"("#1A)", R"(""#2B")"}},
      {"title inside a line starts a section", "<orlimo><text>ab<h3>C</h3>d</text></orlimo>", {R"("ab""#3Cd")"}},
      {"h5 is no title", "<orlimo><text><h5>A</h5></text></orlimo>", {R"("A")"}},
      {"legacy: three formulas",
       R"(<OrlimoFile><Formula><Element id="11"/><Element id="40"/></Formula><Formula/><Formula><Element char="x1"/><Element id="abc" char="2"/><Element id="0" char="+"/><Element id="9999"/></Formula></OrlimoFile>)",
       {"[1][+]", "", "[x][1][2][+]"}},
      {"legacy: names exact", R"(<OrlimoFile><formula><Element id="11"/></formula><Formula><element id="11"/></Formula></OrlimoFile>)",
       {""}},
      {"legacy: no conversion", kUtf8 + "<OrlimoFile><Formula><Element char=\"\xC3\xA9\"/></Formula></OrlimoFile>",
       {"[\xC3][\xA9]"}},
      {"parse error keeps what came before",
       R"(<orlimo><math><element id="11"/><element id="40"/></text><math><element id="12"/></math></orlimo>)", {"[1][+]"}},
      {"cut attribute drops its element", R"(<orlimo><math><element id="11"/><element id="4)", {"[1]"}},
      {"cut start tag drops its element", R"(<orlimo><math><element id="11"/><element id="40")", {"[1]"}},
      {"cut text keeps its characters", "<orlimo><text>abc", {R"("abc")"}},
      {"cut reference dropped", "<orlimo><text>ab&#16", {R"("ab")"}},
      {"cut UTF-8 character dropped", kUtf8 + "<orlimo><text>a\xC3", {R"("a")"}},
      {"cut character data section", kUtf8 + "<orlimo><text><![CDATA[a\xC3", {R"("a")"}},
      {"not XML", std::string("\x01\x02<<>> \0 random", 15), {}},
      {"other root", R"(<html><math><element id="11"/></math></html>)", {}},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Loaded(c.Xml), c.Lines);
  }
}

TEST_F(DocumentFormatTest, WhatReplacesAndWhatKeepsTheDocument) {
  auto document = BuildDocument({"1", "2"});
  document->LoadFromString("not a document");
  EXPECT_EQ(Render(*document), (std::vector<std::string>{"[1]", "[2]"}));
  // The old flat format appends (callers clear first), the document format replaces.
  document->LoadFromString(R"(<OrlimoFile><Formula><Element id="40"/></Formula></OrlimoFile>)");
  EXPECT_EQ(Render(*document), (std::vector<std::string>{"[1]", "[2]", "[+]"}));
  document->LoadFromString(R"(<orlimo><math><element id="41"/></math></orlimo>)");
  EXPECT_EQ(Render(*document), (std::vector<std::string>{"[-]"}));
  document->LoadFromString("");
  EXPECT_EQ(Render(*document), (std::vector<std::string>{""}));
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<int> LineSizes(const TOrlimoFormulaList& document) {
  std::vector<int> sizes;
  for (int i = 0; i < document.Count(); ++i) sizes.push_back(document.Lines(i)->Count());
  return sizes;
}

TEST_F(DocumentFormatTest, LongRunsContinueOnNewLines) {
  const std::string one = R"(<element id="11"/>)";
  const std::vector<std::pair<std::string, std::vector<int>>> cases = {
      {"<orlimo><math>" + Repeat(one, 1200) + "</math></orlimo>", {500, 500, 200}},
      {"<orlimo><math>" + Repeat(one, 500) + "</math></orlimo>", {500}},
      {"<orlimo><math>" + Repeat(one, 500) + "<newline/>" + one + "</math></orlimo>", {500, 1}},
      {R"(<orlimo><math><element char=")" + std::string(700, 'x') + R"("/></math></orlimo>)", {500, 200}},
      // Opening marker and 499 characters, 500 characters, the last 2 and the closing marker.
      {"<orlimo><text>" + std::string(1001, 'a') + "</text></orlimo>", {500, 500, 3}},
  };
  for (const auto& [xml, sizes] : cases) {
    TOrlimoFormulaList document;
    document.LoadFromString(xml);
    EXPECT_EQ(LineSizes(document), sizes);
    // Once split, the lines stay as they are.
    TOrlimoFormulaList again;
    again.LoadFromString(document.SaveToString());
    EXPECT_TRUE(SameDocument(document, again));
  }
}

TEST_F(DocumentFormatTest, DeepNestingIsReadWithoutExhaustingTheStack) {
  const int depth = 200000;
  TOrlimoFormulaList document;
  document.LoadFromString("<orlimo><text>" + Repeat("<b>", depth) + "x" + Repeat("</b>", depth) + "y</text></orlimo>");
  EXPECT_EQ(Render(document), std::vector<std::string>{R"("xy")"});
}

// --- round trips ---------------------------------------------------------------------------

TEST_F(DocumentFormatTest, DocumentsSurviveSavingAndLoading) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<TTitle>>> cases = {
      {{"1+2"}, {}},
      {{"", ""}, {}},
      {{"", "1", ""}, {}},
      {{R"("ab")"}, {}},
      {{R"(1"ab)", R"(cd"2)"}, {}},
      {{R"("a")", "1"}, {}},
      {{R"("a)", "", "", R"(b")", ""}, {}},
      {{"{1|2}$0_1`2~[1\\2]^2'", "(x)"}, {}},
      {{R"(1 2"a  b " 1)"}, {}},
      {{R"("<&>'")", "x<&>'"}, {}},
      {{"\"\xE9\x80\x81\x8D\x9D\xA9\xFF\"", "\xE9\xFF\x80"}, {}},
      {{R"("T1""T2")", R"("T3)", R"(more"x)", R"("T4")"}, {{0, 0, 1}, {0, 4, 2}, {1, 0, 3}, {3, 0, 4}}},
      {{R"(1"Title)", "", R"(goes on")"}, {{0, 1, 2}}},
  };
  for (const auto& [lines, titles] : cases) {
    const auto document = BuildWithTitles(lines, titles);
    SCOPED_TRACE(testing::PrintToString(Render(*document)));
    TOrlimoFormulaList loaded;
    loaded.LoadFromString(document->SaveToString());
    EXPECT_TRUE(DocumentIsConsistent(loaded));
    EXPECT_TRUE(SameDocument(*document, loaded));
  }
}

// A file as this program writes it is read straight from its bytes; any other goes through
// the XML tree. A comment after the declaration changes nothing in a document but sends it
// through the tree, so each of these must read the same both ways.
TEST_F(DocumentFormatTest, WrittenFilesReadAsTheTreeReadsThem) {
  const std::string longRun = Repeat(R"(<element id="11" />)", 700);
  const std::vector<std::string> bodies = {
      "<orlimo>\n\t<math>\n\t\t<element id=\"11\" />\n\t\t<newline />\n\t\t<element id=\"12\" />\n\t</math>\n</orlimo>\n",
      R"(<orlimo><math><element id="11"/><element id="9999"/><element id="0" char="+"/><element id="-2" char="2"/><element char="x1"/><element id="abc" char="x"/><element/></math></orlimo>)",
      R"(<orlimo><math><element id="011"/><element id="99999999999" char="y"/><element id="11" id="12"/><element char="1" id="12"/><element char="&quot;&amp;&lt;&gt;&apos;&#233;"/></math></orlimo>)",
      R"(<orlimo><math><element id="101"/><element id="65637" sep="65637"/><element id="131173" close="131173"/><element id="1"/><element id="131073"/><element char="&quot;"/></math></orlimo>)",
      "<orlimo><text>a\u00A0b&#160;c\u00E9\u20AC&lt;&amp;&gt;&nbsp;&c</text><math><element char=\"\u00E9\" /></math></orlimo>",
      "<orlimo><text>a<br/>b<br />\n<br/></text><text>  \n\t</text><text/><math/><text>x</text></orlimo>",
      "<orlimo><text><h1>A</h1><br /><h1>B</h1><br/><h2>C</h2>d<h3>E<h4>F</h4>g</h3><h2/></text></orlimo>",
      "<orlimo><math><element id=\"11\"/><element char=\" \"/><element char=\" \"/><newline/><element char=\" \"/></math></orlimo>",
      "<orlimo><math>" + longRun + "<newline/>" + longRun + "</math><text>" + std::string(1200, 'w') + "</text></orlimo>",
      "<orlimo><text>a&#9;b&#1;c</text><math><element char=\"x&#10;y\"/></math></orlimo>\n\n",
      // Not XML: a name may not start with a digit, so the tree stops there.
      R"(<orlimo><math><element id="11"/><element id="12" 1sep="2"/><element c1har="x"/></math></orlimo>)",
  };
  std::vector<std::string> files;
  for (const std::string& body : bodies) files.push_back(kUtf8 + "\n" + body);
  for (const auto& lines : std::vector<std::vector<std::string>>{
           {R"(1+{2|x}"a b)", "\xE9<&\" 2 ", "", R"("Title")", R"($1_2`3~"text)", R"(more")"},
           {"{1|2}$0_1`2~[1\\2]^2'", "(x)", R"(1 2"a  b " 1)", R"("<&>'")"}}) {
    files.push_back(BuildWithTitles(lines, {{3, 0, 3}})->SaveToString());
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const size_t declarationEnd = file.find("?>") + 2;
    TOrlimoFormulaList direct, throughTree;
    direct.LoadFromString(file);
    throughTree.LoadFromString(file.substr(0, declarationEnd) + "<!-- -->" + file.substr(declarationEnd));
    EXPECT_TRUE(DocumentIsConsistent(direct));
    EXPECT_TRUE(SameDocument(throughTree, direct));
    EXPECT_EQ(Render(direct), Render(throughTree));
  }
}

TEST_F(DocumentFormatTest, QuoteInProseSurvives) {
  auto document = BuildDocument({R"(")"});
  TOrlimoFormula& line = *document->Lines(0);
  line.AddChar('"', true);
  line.AddElement(TextCloseId());
  TOrlimoFormulaList loaded;
  loaded.LoadFromString(document->SaveToString());
  EXPECT_TRUE(SameDocument(*document, loaded));
}

TEST_F(DocumentFormatTest, WhatDoesNotSurvive) {
  // A math blank that ends a line, and a no-break space typed in prose (read as a blank).
  auto document = BuildDocument({"1 ", "\"a\xA0" "b\""});
  TOrlimoFormulaList loaded;
  loaded.LoadFromString(document->SaveToString());
  EXPECT_EQ(Render(loaded), (std::vector<std::string>{"[1]", R"("a b")"}));
}

// Everything a reader finds, in order, without the markers the containers imply, the line
// structure, and the math blanks a line end may drop.
std::vector<std::pair<int32_t, std::string>> Content(const TOrlimoFormulaList& document) {
  std::vector<std::pair<int32_t, std::string>> content;
  for (int i = 0; i < document.Count(); ++i)
    for (const TOrlimoElement* e : document.Lines(i)->Elements())
      if (!IsTextSectionMarker(e) && e->Id != SpaceId) content.emplace_back(e->Id, e->Marker);
  return content;
}

TEST_F(DocumentFormatTest, DocumentCutAnywhereGivesWhatStoodBeforeTheCut) {
  const auto document = BuildWithTitles({R"(1+{2|x}"a b)", "\xE9<&\" 2 ", "", R"("Title")", R"($1_2`3~"text)", R"(more")"},
                                        {{3, 0, 3}});
  const auto whole = Content(*document);
  const std::string xml = document->SaveToString();
  for (size_t cut = 0; cut <= xml.size(); ++cut) {
    TOrlimoFormulaList part;
    part.LoadFromString(xml.substr(0, cut));
    ASSERT_TRUE(DocumentIsConsistent(part)) << "cut at " << cut;
    const auto content = Content(part);
    ASSERT_LE(content.size(), whole.size()) << "cut at " << cut;
    ASSERT_TRUE(std::equal(content.begin(), content.end(), whole.begin())) << "cut at " << cut;
  }
}

// --- files ---------------------------------------------------------------------------------

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DocumentFormatTest, SavesAndLoadsFiles) {
  test::TempDir dir;
  const fs::path file = dir / "a.orlimo";
  const auto document = BuildDocument({R"(1"text)", R"(more"+2)"});
  ASSERT_TRUE(document->SaveToFile(file));
  EXPECT_EQ(test::ReadFile(file), document->SaveToString());
  TOrlimoFormulaList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file));
  EXPECT_TRUE(SameDocument(*document, loaded));
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.orlimo"});
}

TEST_F(DocumentFormatTest, SavingReplacesTheOldFileWhole) {
  test::TempDir dir;
  const fs::path file = dir / "a.orlimo";
  test::WriteFile(file, std::string(10000, 'x'));
  const auto document = BuildDocument({"1"});
  ASSERT_TRUE(document->SaveToFile(file));
  EXPECT_EQ(test::ReadFile(file), document->SaveToString());
  // A document of one empty line still empties the file.
  ASSERT_TRUE(BuildDocument({""})->SaveToFile(file));
  EXPECT_EQ(test::ReadFile(file), "");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.orlimo"});
}

TEST_F(DocumentFormatTest, SavingThroughALinkReplacesItsTarget) {
  test::TempDir dir;
  test::WriteFile(dir / "real.orlimo", "old");
  fs::create_symlink("real.orlimo", dir / "link.orlimo");
  ASSERT_TRUE(BuildDocument({"1"})->SaveToFile(dir / "link.orlimo"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.orlimo"));
  EXPECT_EQ(test::ReadFile(dir / "real.orlimo"), BuildDocument({"1"})->SaveToString());
}

TEST_F(DocumentFormatTest, SavingThatCannotBeDoneLeavesEverythingAsItWas) {
  test::TempDir dir;
  fs::create_directories(dir / "folder.orlimo");
  test::WriteFile(dir / "locked.orlimo", "old");
  fs::permissions(dir / "locked.orlimo", fs::perms::owner_read | fs::perms::group_read);
  const auto document = BuildDocument({"1"});
  EXPECT_FALSE(document->SaveToFile(dir / "missing" / "a.orlimo"));
  EXPECT_FALSE(document->SaveToFile(dir / "folder.orlimo"));
  EXPECT_FALSE(document->SaveToFile(dir / "locked.orlimo"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.orlimo"));
  EXPECT_EQ(test::ReadFile(dir / "locked.orlimo"), "old");
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"folder.orlimo", "locked.orlimo"}));
}

TEST_F(DocumentFormatTest, LoadingFiles) {
  test::TempDir dir;
  auto document = BuildDocument({"1"});
  EXPECT_FALSE(document->LoadFromFile(dir / "missing.orlimo"));
  EXPECT_FALSE(document->LoadFromFile(dir.path()));
  EXPECT_EQ(Render(*document), std::vector<std::string>{"[1]"});
  test::WriteFile(dir / "empty.orlimo", "");
  EXPECT_TRUE(document->LoadFromFile(dir / "empty.orlimo"));
  EXPECT_EQ(Render(*document), std::vector<std::string>{""});
  std::istringstream stream(R"(<orlimo><math><element id="12"/></math></orlimo>)");
  document->LoadFromStream(stream);
  EXPECT_EQ(Render(*document), std::vector<std::string>{"[2]"});
}

}  // namespace
}  // namespace orlimo
