#include "model/ElementDictionary.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/OrlimoMsg.h"
#include "errors/Log.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::FixturePath;

constexpr int32_t Close(int32_t id) { return MakeElementId(id, mkClose); }
constexpr int32_t Sep(int32_t id) { return MakeElementId(id, mkSep); }
constexpr int32_t Sep2(int32_t id) { return MakeElementId(id, mkSep2); }

void Load(const std::filesystem::path& file, const std::string& language = "en", const std::string& code = "en") {
  LoadElementDictionaryFile(file, language, code);
}
void LoadFixture(const std::string& name, const std::string& language = "en", const std::string& code = "en") {
  Load(FixturePath("dict/" + name), language, code);
}

const TOrlimoElement& Entry(int32_t id) {
  const TOrlimoElement* entry = ElementDictionary[ElementDictionary.IndexOfId(id)];
  if (!entry) throw std::runtime_error("no dictionary entry " + std::to_string(id));
  return *entry;
}

std::vector<int32_t> DictionaryIds() {
  std::vector<int32_t> ids;
  for (const TOrlimoElement* e : ElementDictionary.Elements()) ids.push_back(e->Id);
  return ids;
}

// Everything the loader fills, as text, to compare two loads.
std::string Snapshot() {
  std::ostringstream out;
  const auto element = [&out](const TOrlimoElement& e) {
    out << e.Id << '|' << e.ElementNumber << '|' << int(e.StructureType) << '|' << int(e.StructureIndex) << '|'
        << int(e.MarkerKind) << '|' << int(e.Category) << '|' << int(e.Tags) << '|' << e.Name << '|'
        << e.SepNotRequired << e.CloseNotRequired << '|' << e.ParserName << '|' << e.Marker << '|' << e.DisplayName
        << '|' << e.PlainName << '|' << e.SpeechText << '|' << e.BriefSpeechText << '\n';
  };
  for (const TOrlimoElement* e : ElementDictionary.Elements()) element(*e);
  out << "index\n";
  for (const TOrlimoElement* e : MarkerIndex.Elements()) element(*e);
  out << "writing\n";
  for (const auto& w : WritingElements) out << w.Element->Id << '|' << w.Marker << '\n';
  out << "chars " << MarkerChars.Chars() << "\ngroups\n";
  for (int i = 0; i < ElementGroups.Count(); ++i) {
    const TOrlimoGroup& g = ElementGroups.Item(i);
    out << g.Id << '|' << g.Name << '|' << g.DisplayName << '|';
    for (int id : g.Elements) out << id << ',';
    out << '\n';
  }
  return out.str();
}

class ElementDictionaryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearElementDictionary();
    InstallMessages(nullptr);
  }
  // The words "open", "close" and "sep" in front of structure names.
  void InstallWords() { InstallMessages(&Words); }

  TOrlimoMsg Words{FixturePath("dict/MESSAGES.DAT")};
};

TEST_F(ElementDictionaryTest, EntriesPerElement) {
  LoadFixture("elements.xml");
  struct Case {
    int32_t id;
    int number;  // position among the children of <elements>, skipped ones included
    int type, index, category, entries;
  } cases[] = {
      {1, 0, 0, 0, catMath, 1},      {12, 3, 2, 2, catMath, 3},     {20, 4, 3, 3, catMath, 4},
      {21, 5, 1, 1, catMath, 2},     {30, 6, 0, 0, catSymbol, 1},   {31, 7, 0, 0, catMath, 1},
      {32, 8, 0, 4, catMath, 1},     {33, 9, 0, 0, catMath, 1},     {34, 10, 0, 0, catMath, 1},
      {40, 11, 1, 1, catMath, 2},    {41, 12, 1, 1, catMath, 2},    {42, 13, 0, 0, catMath, 1},
      {44, 15, 0, 0, catMath, 1},    {312, 16, 0, 0, catMath, 1},   {55, 17, 0, 0, catSymbol, 1},
      {0, 18, 0, 0, catSymbol, 1},
  };
  int total = 2;  // the internal parenthesis pair
  for (const Case& c : cases) {
    SCOPED_TRACE("element " + std::to_string(c.id));
    total += c.entries;
    const TOrlimoElement& open = Entry(c.id);
    EXPECT_EQ(open.ElementNumber, c.number);
    EXPECT_EQ(open.StructureType, c.type);
    EXPECT_EQ(open.StructureIndex, c.index);
    EXPECT_EQ(open.Category, c.category);
    EXPECT_EQ(open.MarkerKind, c.type == 0 ? mkOnly : mkOpen);
    for (int kind = mkClose; kind <= mkSep2; ++kind) {
      const int32_t id = MakeElementId(c.id, kind);
      if (kind >= c.entries + 1) {
        EXPECT_EQ(ElementDictionary.IndexOfId(id), -1) << "kind " << kind;
        continue;
      }
      const TOrlimoElement& marker = Entry(id);
      EXPECT_EQ(marker.MarkerKind, kind);
      EXPECT_EQ(marker.ElementNumber, c.number);
      EXPECT_EQ(marker.Name, open.Name);
      EXPECT_EQ(marker.StructureType, c.type);
      EXPECT_EQ(marker.StructureIndex, c.index);
      EXPECT_EQ(marker.Category, catMath);
      EXPECT_EQ(marker.Tags, 0);
      EXPECT_EQ(marker.SepNotRequired, open.SepNotRequired);
      EXPECT_EQ(marker.CloseNotRequired, open.CloseNotRequired);
    }
  }
  EXPECT_EQ(ElementDictionary.Count(), total);
  EXPECT_EQ(ElementDictionary.IndexOfId(43), -1);  // <other>, not an element
  EXPECT_EQ(ElementDictionary.IndexOfName("negative"), -1);
  EXPECT_EQ(ElementDictionary.IndexOfName("letters"), -1);
}

TEST_F(ElementDictionaryTest, TagsAndFlags) {
  LoadFixture("elements.xml");
  struct Case {
    int32_t id;
    int tags;
    bool sepNotRequired, closeNotRequired;
  } cases[] = {
      {1, 0, false, false},
      {33, tagGrk, false, false},
      {34, tagNot | tagGrk | tagSet | tagGen | tagSta | tagTextual, false, false},  // "misc" adds nothing
      {42, tagTextual, false, false},
      {41, 0, true, true},
  };
  for (const Case& c : cases) {
    const TOrlimoElement& e = Entry(c.id);
    EXPECT_EQ(e.Tags, c.tags) << c.id;
    EXPECT_EQ(e.SepNotRequired, c.sepNotRequired) << c.id;
    EXPECT_EQ(e.CloseNotRequired, c.closeNotRequired) << c.id;
  }
}

TEST_F(ElementDictionaryTest, InternalParenthesisPair) {
  LoadFixture("elements.xml");
  for (const int32_t id : {ids::InternalParen, ids::InternalParenClose}) {
    const TOrlimoElement& e = Entry(id);
    EXPECT_EQ(e.MarkerKind, id == ids::InternalParen ? mkOpen : mkClose);
    EXPECT_EQ(e.ElementNumber, 0xFFFF);
    EXPECT_EQ(e.StructureType, 1);
    EXPECT_EQ(e.StructureIndex, 3);
    EXPECT_EQ(e.Category, catMath);
    EXPECT_EQ(e.Name, "intPar");
    EXPECT_EQ(e.ParserName, "intPar");
    EXPECT_EQ(e.Marker, "");
    EXPECT_EQ(e.DisplayName, "");
  }
  EXPECT_EQ(ids::InternalParenClose, 0x22713);
}

TEST_F(ElementDictionaryTest, Groups) {
  LoadFixture("elements.xml");
  struct Case {
    int id;
    const char* name;
    const char* displayName;
    std::vector<int> elements;
  } cases[] = {
      {1, "numbers", "Numbers", {1, 33, 44, 312}},
      {3, "relations", "", {30, 32, 55, 0}},
      {5, "functions", "", {31, 42}},
      {7, "structures", "Structures", {12, 20, 21, 40, 41}},
      {7, "structures again", "", {}},  // a repeated id: the first group takes everything
  };
  ASSERT_EQ(ElementGroups.Count(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < ElementGroups.Count(); ++i) {
    const TOrlimoGroup& g = ElementGroups.Item(i);
    EXPECT_EQ(g.Id, cases[i].id);
    EXPECT_EQ(g.Name, cases[i].name);
    EXPECT_EQ(g.DisplayName, cases[i].displayName);
    EXPECT_EQ(g.Elements, cases[i].elements) << g.Name;
  }
  EXPECT_EQ(&ElementGroups.FindGroupById(7), &ElementGroups.Item(3));
  const TOrlimoGroup& numbers = ElementGroups.FindGroupById(1);
  EXPECT_EQ(numbers.ElementId(1), 33);
  EXPECT_EQ(numbers.ElementId(-1), -1);
  EXPECT_EQ(numbers.ElementId(numbers.Count()), -1);
  for (const int missing : {4, 9, 99}) {
    try {
      ElementGroups.FindGroupById(missing);
      ADD_FAILURE() << "group " << missing << " found";
    } catch (const ELoadOrlimoCode& e) {
      EXPECT_STREQ(e.what(), "Load OrlimoCode error");
    }
  }
}

struct TNames {
  int32_t id;
  const char* displayName;
  const char* plainName;
  const char* speech;
  const char* brief;
};

void ExpectNames(const TNames& c) {
  SCOPED_TRACE("entry " + std::to_string(c.id));
  const TOrlimoElement& e = Entry(c.id);
  EXPECT_EQ(e.DisplayName, c.displayName);
  EXPECT_EQ(e.PlainName, c.plainName);
  EXPECT_EQ(e.SpeechText, c.speech);
  EXPECT_EQ(e.BriefSpeechText, c.brief);
}

TEST_F(ElementDictionaryTest, NamesAndSpeechWithPrefixWords) {
  InstallWords();
  LoadFixture("elements.xml");
  const TNames cases[] = {
      {1, "one", "one", "the digit one", "the digit one"},  // trimmed; brief falls back to speech
      {12, "open fraction", "fraction", "begin fraction", "frac"},
      {Close(12), "close fraction", "", "close fraction", "end frac"},
      {Sep(12), "sep fraction", "", "over", "over"},
      {20, "open root", "root", "root", "root"},  // speech falls back to the bare name
      {Close(20), "close root", "", "close root", "close root"},
      {Sep(20), "sep root", "", "sep root", "sep root"},
      {Sep2(20), "sep root", "", "sep root", "sep root"},
      {21, "open parenthesis", "parenthesis", "parenthesis", "parenthesis"},
      {Close(21), "close parenthesis", "", "right paren", "rp"},
      {33, "caf\xE9", "caf\xE9", "caf\xE9", "caf\xE9"},
      {41, "abs", "abs", "bars", "bars"},  // closenr: the bare name, never "open"
      {Close(41), "close abs", "", "close abs", "close abs"},
      {30, "", "", "", ""},
  };
  for (const TNames& c : cases) ExpectNames(c);
}

TEST_F(ElementDictionaryTest, NamesWithoutMessageTable) {
  LoadFixture("elements.xml");
  const TNames cases[] = {
      {12, "fraction", "fraction", "begin fraction", "frac"},
      {Close(12), "fraction", "", "fraction", "end frac"},
      {Sep(12), "fraction", "", "over", "over"},
      {Sep2(20), "root", "", "root", "root"},
  };
  for (const TNames& c : cases) ExpectNames(c);
}

TEST_F(ElementDictionaryTest, Markers) {
  LoadFixture("elements.xml");
  struct Case {
    int32_t id;
    const char* marker;
  } cases[] = {
      {1, "1"},          {12, "(("},         {Close(12), "))"}, {Sep(12), "/"},
      {20, "r("},        {Close(20), ")"},   {Sep(20), ","},    {Sep2(20), ";"},
      {21, "("},         {Close(21), ")"},   {30, "="},  // element node of any name
      {31, "sin"},       {32, "<"},
      {33, "&a"},                                         // "grk" prefix
      {34, "~,& \xE9x"},  // not, sta, grk, set (value absent: blank), gen (not in the code), text
      {40, "{"},         {Close(40), "}"},   {41, "[|"},        {Close(41), "|]"},
      {42, "log"},                                        // textual with no character list
      {44, "A"},                                          // 321 modulo 256
      {312, "##"},       {55, "*"},          {0, ""},           {ids::InternalParen, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Entry(c.id).Marker, c.marker) << c.id;
}

// Loads the file with nodes removed (XPath), for comparing with the full file.
std::filesystem::path WithoutNodes(const test::TempDir& dir, const char* xpath) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(FixturePath("dict/elements.xml").c_str()));
  const pugi::xpath_node_set nodes = doc.select_nodes(xpath);
  EXPECT_FALSE(nodes.empty()) << xpath;
  for (const pugi::xpath_node& n : nodes) n.node().parent().remove_child(n.node());
  const std::filesystem::path file = dir / "reduced.xml";
  EXPECT_TRUE(doc.save_file(file.c_str()));
  return file;
}

TEST_F(ElementDictionaryTest, OtherAndRepeatedSectionsChangeNothing) {
  InstallWords();
  LoadFixture("elements.xml");
  const std::string full = Snapshot();
  const char* removals[] = {
      "/orlimocode/lang[@id='en'][2]",                      // the same language twice
      "/orlimocode/lang[@id='de'] | /orlimocode/code[@id='de']",  // sections of another language and code
  };
  for (const char* xpath : removals) {
    test::TempDir dir;
    Load(WithoutNodes(dir, xpath));
    EXPECT_EQ(Snapshot(), full) << xpath;
  }
}

TEST_F(ElementDictionaryTest, NoMatchingLanguageOrCode) {
  InstallWords();
  LoadFixture("elements.xml", "xx", "en");
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    EXPECT_EQ(e->DisplayName + e->PlainName + e->SpeechText + e->BriefSpeechText, "") << e->Id;
  }
  for (int i = 0; i < ElementGroups.Count(); ++i) EXPECT_EQ(ElementGroups.Item(i).DisplayName, "");
  EXPECT_EQ(Entry(1).Marker, "1");

  LoadFixture("elements.xml", "en", "EN");  // exact comparison
  EXPECT_EQ(Entry(12).DisplayName, "open fraction");
  for (const TOrlimoElement* e : ElementDictionary.Elements()) EXPECT_EQ(e->Marker, "") << e->Id;
  ASSERT_EQ(MarkerIndex.Count(), 1);  // every marker is the empty one
  EXPECT_TRUE(WritingElements.empty());
  EXPECT_EQ(MarkerChars.Count(), 0);
}

TEST_F(ElementDictionaryTest, LookupsHalveTheSortedLists) {
  LoadFixture("elements.xml");
  ASSERT_EQ(ElementDictionary.SortMode, smById);
  for (int i = 0; i < ElementDictionary.Count(); ++i) {
    if (i > 0) {
      EXPECT_LT(ElementDictionary[i - 1]->Id, ElementDictionary[i]->Id);
    }
    EXPECT_EQ(ElementDictionary.IndexOfId(ElementDictionary[i]->Id), i);
  }
  for (const int32_t absent : {-3, 2, 13, 43, 0x1FFFF, 0x7FFFFFFF, SpaceId})
    EXPECT_EQ(ElementDictionary.IndexOfId(absent), -1) << absent;

  ASSERT_EQ(MarkerIndex.SortMode, smByMarker);
  ASSERT_GT(MarkerIndex.Count(), 1);
  EXPECT_EQ(MarkerIndex[0]->Marker, "");  // empty markers sort first and are never found
  EXPECT_EQ(MarkerIndex.IndexOfMarker(""), -1);
  for (int i = 1; i < MarkerIndex.Count(); ++i) {
    EXPECT_LT(MarkerIndex[i - 1]->Marker, MarkerIndex[i]->Marker);
    EXPECT_EQ(MarkerIndex.IndexOfMarker(MarkerIndex[i]->Marker), i) << MarkerIndex[i]->Marker;
  }
  for (const char* absent : {"(((", "s", "si", "sinh", "\x01", "\xFF", "##"})
    EXPECT_EQ(MarkerIndex.IndexOfMarker(absent), -1) << absent;
  // Markers shared by several entries: the index holds a copy of one of them.
  EXPECT_EQ(MarkerIndex[MarkerIndex.IndexOfMarker(")")]->Id, Close(20));
  EXPECT_NE(MarkerIndex[MarkerIndex.IndexOfMarker(")")], &Entry(Close(20)));
  EXPECT_EQ(MarkerIndex[0]->Id, ids::InternalParen);
}

TEST_F(ElementDictionaryTest, MarkerIndexKeepsOneEntryPerMarker) {
  LoadFixture("ties.xml");
  struct Case {
    const char* marker;
    int32_t id;
  } cases[] = {
      {"a", 100},         // full tie: the lower id stays (312 and 313 share it but are left out)
      {"b", 102},         // the lower id is larger in both fields
      {"c", 105},         // the higher id wins on the structure type alone
      {"d", 107},         // the higher id wins on the structure index alone
      {"e", 109},         // equal types, higher index
      {"f", 111},         // the higher id is larger in both fields
      {"Z", Close(312)},  // only the three ids themselves are left out
      {"z", Close(313)},
      // Long markers that share their first eight characters.
      {"abcdefgh", 122},
      {"abcdefghhj", 124},
      {"abcdefghi", 121},
      {"abcdefghij", 123},
  };
  for (const Case& c : cases) {
    const TOrlimoElement* kept = MarkerIndex[MarkerIndex.IndexOfMarker(c.marker)];
    ASSERT_NE(kept, nullptr) << c.marker;
    EXPECT_EQ(kept->Id, c.id) << c.marker;
    EXPECT_EQ(kept->Name, Entry(c.id).Name) << c.marker;
    EXPECT_EQ(kept->ElementNumber, Entry(c.id).ElementNumber) << c.marker;
  }
  // Six single markers, four closing markers of the contested pairs, two of 312/313, one empty,
  // four long markers and the closing marker of one of them.
  EXPECT_EQ(MarkerIndex.Count(), 18);
  for (int i = 1; i < MarkerIndex.Count(); ++i) {
    EXPECT_LT(MarkerIndex[i - 1]->Marker, MarkerIndex[i]->Marker);
    EXPECT_EQ(MarkerIndex.IndexOfMarker(MarkerIndex[i]->Marker), i) << MarkerIndex[i]->Marker;
  }
}

TEST_F(ElementDictionaryTest, WritingElementsAndMarkerChars) {
  LoadFixture("elements.xml");
  const std::pair<int32_t, const char*> expected[] = {
      {34, "~,& \xE9x"}, {42, "log"}, {31, "sin"}, {Close(41), "|]"}, {Close(12), "))"},
      {312, "##"},       {41, "[|"},  {33, "&a"},  {20, "r("},        {12, "(("},
  };
  ASSERT_EQ(WritingElements.size(), std::size(expected));
  for (size_t i = 0; i < WritingElements.size(); ++i) {
    EXPECT_EQ(WritingElements[i].Element, &Entry(expected[i].first)) << i;
    EXPECT_EQ(WritingElements[i].Marker, expected[i].second) << i;
  }
  EXPECT_EQ(MarkerChars.Chars(), "(rsin&a~, \xE9x[|log#)]");
  const std::pair<char, bool> members[] = {
      {'s', true},  {'S', true},  {'L', true},  {'\xE9', true}, {'\xC9', true},
      {'A', true},  {'z', false}, {'1', false}, {'*', false},
  };
  for (const auto& [c, in] : members) EXPECT_EQ(MarkerChars.Contains(c), in) << c;
}

TEST(ElementDictionaryMarkerChars, ExactWhenAddingCaseFreeWhenAsking) {
  TMarkerChars chars;
  for (const char c : std::string("aAb\x8A\x8A")) chars.Add(c);
  EXPECT_EQ(chars.Chars(), "aAb\x8A");
  const std::pair<char, bool> members[] = {
      {'B', true}, {'b', true}, {'\x9A', true}, {'\x8A', true}, {'c', false}, {'\x9C', false},
  };
  for (const auto& [c, in] : members) EXPECT_EQ(chars.Contains(c), in) << c;
  chars.Clear();
  EXPECT_EQ(chars.Count(), 0);
  EXPECT_FALSE(chars.Contains('a'));
}

TEST_F(ElementDictionaryTest, TextSectionIds) {
  LoadFixture("elements.xml");
  EXPECT_EQ(TextOpenId(), 40);
  EXPECT_EQ(TextCloseId(), Close(40));
}

TEST_F(ElementDictionaryTest, FailedLoadsKeepWhatWasRead) {
  struct Case {
    const char* fixture;
    std::vector<int32_t> ids;  // in list order
    int groups;
    uint8_t sortMode;
  } cases[] = {
      {"missing.xml", {}, 0, smUnsorted},
      {"broken.xml", {}, 0, smUnsorted},
      {"wrong-root.xml", {}, 0, smUnsorted},
      {"no-structures.xml", {}, 2, smUnsorted},
      {"no-elements.xml", {}, 1, smUnsorted},
      {"no-structure-child.xml", {5, 2, Close(2)}, 1, smUnsorted},
      {"no-group-child.xml", {5, 2, Close(2)}, 1, smUnsorted},
      {"bad-code.xml", {1, 2, 3, ids::InternalParen, ids::InternalParenClose}, 1, smById},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The same from the file's text (a missing file: no text).
    std::error_code error;
    const bool exists = std::filesystem::exists(FixturePath("dict/" + std::string(c.fixture)), error);
    EXPECT_FALSE(LoadElementDictionaryText(exists ? test::ReadFile(FixturePath("dict/" + std::string(c.fixture))) : "",
                                           "en", "en"));
    EXPECT_EQ(DictionaryIds(), c.ids);
    EXPECT_FALSE(LoadElementDictionaryFile(FixturePath("dict/" + std::string(c.fixture)), "en", "en"));
    EXPECT_EQ(DictionaryIds(), c.ids);
    EXPECT_EQ(ElementGroups.Count(), c.groups);
    EXPECT_EQ(ElementDictionary.SortMode, c.sortMode);
    EXPECT_TRUE(MarkerIndex.Empty());
    EXPECT_TRUE(WritingElements.empty());
    for (const TOrlimoElement* e : ElementDictionary.Elements()) EXPECT_EQ(e->DisplayName, "") << e->Id;
    for (int i = 0; i < ElementGroups.Count(); ++i) EXPECT_EQ(ElementGroups.Item(i).DisplayName, "");
  }
  // The code ended at the marker that is not a number: the ones before it stay.
  EXPECT_EQ(Entry(1).Marker, "AB");
  EXPECT_EQ(Entry(2).Marker, "");
  EXPECT_EQ(Entry(3).Marker, "");
}

TEST_F(ElementDictionaryTest, AWholeLoadSaysSo) {
  EXPECT_TRUE(LoadElementDictionaryFile(FixturePath("dict/elements.xml"), "en", "en"));
  EXPECT_TRUE(LoadElementDictionaryText(test::ReadFile(FixturePath("dict/elements.xml")), "en", "en"));
  EXPECT_EQ(TextOpenId(), 40);
}

TEST_F(ElementDictionaryTest, WithoutDictionaryNothingIsFound) {
  LoadFixture("elements.xml");
  LoadFixture("missing.xml");  // a new load starts empty
  EXPECT_TRUE(ElementDictionary.Empty());
  EXPECT_EQ(ElementGroups.Count(), 0);
  EXPECT_EQ(MarkerChars.Count(), 0);
  EXPECT_EQ(TextOpenId(), -1);
  EXPECT_EQ(TextCloseId(), -1);
  EXPECT_EQ(ElementDictionary.IndexOfId(1), -1);
  EXPECT_EQ(MarkerIndex.IndexOfMarker("1"), -1);
}

TEST_F(ElementDictionaryTest, DataErrorsSkipTheElementAndAreLogged) {
  struct Case {
    const char* fixture;
    int logLines;
  } cases[] = {
      {"elements.xml", 0},     // skipped ids ("-3", "abc") are not data errors
      {"data-errors.xml", 7},  // five elements, two code tags
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    ResetAppLog(dir / "Orlimo.Log");
    LoadFixture(c.fixture);
    std::istringstream log(test::ReadFile(dir / "Orlimo.Log"));
    int lines = 0;
    for (std::string line; std::getline(log, line);)
      if (line.find("[TElementDictionary]") != std::string::npos) ++lines;
    EXPECT_EQ(lines, c.logLines) << c.fixture;
  }
  ResetAppLog();
  EXPECT_EQ(DictionaryIds(), (std::vector<int32_t>{1, 6, ids::InternalParen, ids::InternalParenClose}));
  EXPECT_EQ(Entry(6).ElementNumber, 6);
  EXPECT_EQ(Entry(1).Marker, "#A");  // the good tag of the code still counts
  EXPECT_EQ(Entry(6).Marker, "B");
}

TEST_F(ElementDictionaryTest, SharedEntryOutlivesTheDictionary) {
  LoadFixture("elements.xml");
  TOrlimoElement* entry = ElementDictionary[ElementDictionary.IndexOfId(12)];
  {
    TOrlimoFormula line;
    line.AppendShared(entry);
    ClearElementDictionary();
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line[0]->ShareCount, 0);
    EXPECT_EQ(line[0]->Name, "fraction");
  }  // the line frees it; the sanitizer run checks for a leak or a double free
  EXPECT_TRUE(ElementDictionary.Empty());
}

TEST(ElementDictionaryFunctions, IsNumberPart) {
  struct Case {
    int32_t id;
    const char* name;
    bool number;
  } cases[] = {
      {ids::Number, "", true},
      {1, "0", true},
      {1, "9", true},
      {1, "comma marking thousands", true},
      {1, "decimal point", true},
      {1, "10", false},
      {1, "", false},
      {1, "x", false},
      {1, "decimal", false},
  };
  for (const Case& c : cases) {
    TOrlimoElement e;
    e.Id = c.id;
    e.Name = c.name;
    EXPECT_EQ(IsNumberPart(e), c.number) << c.id << " " << c.name;
  }
}

TEST(ElementDictionaryFunctions, TypedCharElementId) {
  const std::pair<char, int32_t> cases[] = {{'*', 55}, {'/', 69}, {'x', -1}, {'\0', -1}, {'\xD7', -1}};
  for (const auto& [c, id] : cases) EXPECT_EQ(TypedCharElementId(c), id) << c;
}

}  // namespace
}  // namespace orlimo
