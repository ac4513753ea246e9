// Consistency of the data the program ships: the message table of every language and the
// element dictionary in every language, as the program loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "config/OrlimoMsg.h"
#include "model/ElementDictionary.h"
#include "model/ExpressionParser.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {
namespace {

const std::filesystem::path DataDir = ORLIMO_DATA_DIR;

// The language folders shipped; English is the one the others are held against.
const std::vector<std::string> Languages = {"en", "it"};

std::filesystem::path MessagesPath(const std::string& language) {
  return DataDir / "LANG" / language / "MESSAGES.DAT";
}

std::string Shown(const std::string& ansi) { return "\"" + text::AnsiToUtf8(ansi) + "\""; }

std::string LanguageName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

class ShippedMessages : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMessages, ::testing::ValuesIn(Languages), LanguageName);

TEST_P(ShippedMessages, EveryKeyHasAText) {
  const TOrlimoMsg messages(MessagesPath(GetParam()));
  for (int i = 0; i < MessageKeyCount; ++i) {
    const auto key = static_cast<TMsgKey>(i);
    EXPECT_FALSE(messages.Text(key).empty()) << MessageKeyName(key);
  }
}

TEST_P(ShippedMessages, FileListsTheKeysInDeclarationOrder) {
  std::ifstream in(MessagesPath(GetParam()));
  ASSERT_TRUE(in) << MessagesPath(GetParam());
  std::vector<std::string> sections, keys;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a UTF-8 file's mark
    const std::string_view s = text::Trim(line);
    if (s.empty() || s[0] == ';') continue;
    if (s[0] == '[') {
      sections.emplace_back(s);
      continue;
    }
    keys.emplace_back(text::Trim(s.substr(0, s.find('='))));
  }
  EXPECT_EQ(sections, std::vector<std::string>{"[Orlimo]"});
  std::vector<std::string> declared;
  for (int i = 0; i < MessageKeyCount; ++i) declared.emplace_back(MessageKeyName(static_cast<TMsgKey>(i)));
  EXPECT_EQ(keys, declared);
}

// A translation keeps what the program fills in or reads out of a text: its "%s" places and
// its access-key marks.
TEST_P(ShippedMessages, TextsKeepTheirPlaceholdersAndAccessKeys) {
  const TOrlimoMsg english(MessagesPath("en")), messages(MessagesPath(GetParam()));
  const auto count = [](const std::string& s, std::string_view what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
  };
  for (int i = 0; i < MessageKeyCount; ++i) {
    const auto key = static_cast<TMsgKey>(i);
    for (const std::string_view mark : {"%", "&", ";;"})
      EXPECT_EQ(count(messages.Text(key), mark), count(english.Text(key), mark))
          << MessageKeyName(key) << " " << mark << ": " << Shown(messages.Text(key));
  }
}

class ShippedDictionary : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    InstallMessages(&Messages);
    LoadElementDictionaryFile(DataDir / "OrlimoCode.xml", GetParam(), "en");
    ASSERT_GT(ElementDictionary.Count(), 100) << "the shipped dictionary did not load";
  }
  void TearDown() override {
    ClearElementDictionary();
    InstallMessages(nullptr);
  }

  static const TOrlimoElement* Entry(int32_t id) { return ElementDictionary[ElementDictionary.IndexOfId(id)]; }
  static bool IsInternal(const TOrlimoElement& e) { return BaseIdOf(e.Id) == BaseIdOf(ids::InternalParen); }

  TOrlimoMsg Messages{MessagesPath(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Languages, ShippedDictionary, ::testing::ValuesIn(Languages), LanguageName);

// Which operands an element takes, as the parser reads its structure index.
enum class TSides { None, Left, Right, Both };

TSides SidesOf(const TOrlimoElement& e) {
  const bool left = NeedsLeftSide(e.StructureIndex), right = NeedsRightSide(e.StructureIndex);
  return left ? (right ? TSides::Both : TSides::Left) : (right ? TSides::Right : TSides::None);
}

const char* SidesName(TSides sides) {
  switch (sides) {
    case TSides::None: return "none";
    case TSides::Left: return "left";
    case TSides::Right: return "right";
    case TSides::Both: return "both";
  }
  return "?";
}

struct TFixedId {
  int32_t Id;
  int Type;      // StructureType
  int Category;
  TSides Sides;
};

std::vector<TFixedId> FixedIds() {
  std::vector<TFixedId> fixed;
  const auto add = [&fixed](std::initializer_list<int32_t> idList, int type, int category, TSides sides) {
    for (const int32_t id : idList) fixed.push_back({id, type, category, sides});
  };
  // Operators between two operands: arithmetic, relations, implications, chains, the power
  // the calculator builds as "e 1 x", and times ten to the power.
  add({53, 54, 55, 56, 69, 80, 113, 115, 114, 117, 120, 121, 129, 130, 272, 1, 312}, 0, catMath, TSides::Both);
  add({4, 57, 62, 63, 64, 65, 67, 70, 109, 110, 119, 122, 123, 124, 132, 133, 143, 152, 222, 235, 294, 295,
       296, 297, 131, 134},
      0, catMath, TSides::Both);
  // Signs and functions in front of their operand; the calculator builds "13 x".
  add({66, 205, 13, 144, 145, 146, 147, 148, 149, 150, 151, 153, 154, 162, 173, 269, 289, 290}, 0, catMath,
      TSides::Right);
  add({298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309}, 0, catMath, TSides::Right);
  // Signs after their operand, binding like a power.
  add({71, 247, 60, 61, 74, 111, 139, 142, 238, 268, 273}, 0, catMath, TSides::Left);
  // Brackets, the matrix, the block and the structures the calculator reads its operands from.
  add({50, 51, 52, ids::Matrix, ids::Block}, 1, catMath, TSides::None);
  add({12, 6}, 2, catMath, TSides::None);
  add({2, 3}, 1, catMath, TSides::Left);  // after the base
  add({155}, 1, catMath, TSides::Right);  // base inside, the operand after it
  // Placed by the program, or ending an expression: no operands of their own.
  add({ids::MatrixColumnSep, ids::MatrixRowSep, ids::ExpressionEnd}, 0, catMath, TSides::None);
  // Operands: the calculator's constants and variables.
  add({ids::Pi, ids::Euler, 39, 58, 59}, 0, catSymbol, TSides::None);
  return fixed;
}

TEST_P(ShippedDictionary, DefinesTheIdsTheProgramReliesOn) {
  for (const TFixedId& f : FixedIds()) {
    const TOrlimoElement* e = Entry(f.Id);
    ASSERT_NE(e, nullptr) << f.Id;
    EXPECT_LE(e->MarkerKind, mkOpen) << f.Id;
    EXPECT_EQ(e->StructureType, f.Type) << f.Id;
    EXPECT_EQ(e->Category, f.Category) << f.Id;
    EXPECT_STREQ(SidesName(SidesOf(*e)), SidesName(f.Sides)) << f.Id << " " << e->DisplayName;
  }
  EXPECT_NE(Entry(MakeElementId(ids::Matrix, mkClose)), nullptr);
  EXPECT_NE(Entry(ids::BlockClose), nullptr);
  // A root without its index is a square root.
  EXPECT_TRUE(Entry(6)->SepNotRequired);
  EXPECT_FALSE(Entry(12)->SepNotRequired);
}

TEST_P(ShippedDictionary, FixedIdsHaveTheirNames) {
  const struct {
    int32_t id;
    const char* name;
  } named[] = {{58, "decimal point"}, {59, "comma marking thousands"}, {11, "1"}, {16, "3"}};
  for (const auto& n : named) {
    ASSERT_NE(Entry(n.id), nullptr) << n.id;
    EXPECT_EQ(Entry(n.id)->Name, n.name) << n.id;
  }
  EXPECT_EQ(Entry(ids::Euler)->Marker, "e");
  EXPECT_EQ(Entry(39)->Marker, "p");
}

TEST_P(ShippedDictionary, CalculatorConstantsAreVariables) {
  for (const int32_t id : {ids::Pi, ids::Euler, 39}) {
    EXPECT_EQ(Entry(id)->Category, catSymbol) << id;
    EXPECT_FALSE(IsNumberPart(*Entry(id))) << id;
  }
}

TEST_P(ShippedDictionary, TextSectionsHaveTheirElement) {
  const TOrlimoElement* open = Entry(TextOpenId());
  const TOrlimoElement* close = Entry(TextCloseId());
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(open->Name, "text");
  EXPECT_EQ(open->StructureType, 1);
  EXPECT_EQ(open->MarkerKind, mkOpen);
  EXPECT_EQ(close->MarkerKind, mkClose);
}

TEST_P(ShippedDictionary, TypedStarAndSlashShowAsTyped) {
  for (const char c : {'*', '/'}) {
    const int32_t id = TypedCharElementId(c);
    ASSERT_NE(Entry(id), nullptr) << c;
    const TOrlimoElement* indexed = MarkerIndex[MarkerIndex.IndexOfMarker(std::string(1, c))];
    ASSERT_NE(indexed, nullptr) << c;
    EXPECT_EQ(indexed->Id, id) << c;
  }
  EXPECT_EQ(TypedCharElementId('*'), ids::Times);
  EXPECT_EQ(TypedCharElementId('/'), ids::Divide);
}

// A marker shared by two entries would let the reader confuse them and the typist reach
// only one of them.
TEST_P(ShippedDictionary, NoTwoEntriesShareAMarker) {
  std::map<std::string, int32_t> seen;
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    if (e->Marker.empty()) continue;
    const auto [it, added] = seen.emplace(e->Marker, e->Id);
    EXPECT_TRUE(added) << Shown(e->Marker) << " of " << e->Id << " and " << it->second;
  }
  for (const TOrlimoElement* e : MarkerIndex.Elements())
    if (!e->Marker.empty()) {
      EXPECT_EQ(seen[e->Marker], e->Id) << Shown(e->Marker);
    }
}

TEST_P(ShippedDictionary, EveryStructureHasAllItsMarkers) {
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    if (IsInternal(*e)) continue;
    EXPECT_FALSE(e->Marker.empty()) << e->Id;
    if (e->MarkerKind != mkOpen) continue;
    std::vector<int> kinds = {mkClose};
    if (e->StructureType >= 2) kinds.push_back(mkSep);
    if (e->StructureType >= 3) kinds.push_back(mkSep2);
    for (const int kind : kinds) {
      const TOrlimoElement* part = Entry(MakeElementId(e->Id, kind));
      ASSERT_NE(part, nullptr) << e->Id << " kind " << kind;
      EXPECT_FALSE(part->Marker.empty()) << e->Id << " kind " << kind;
    }
  }
}

// Every marker must be something a user can type and see; a control character here usually
// means a tag whose prefix the code section forgot (it becomes character 0).
TEST_P(ShippedDictionary, MarkersArePrintable) {
  const std::string invisible = std::string("\x81\x8D\x8F\x90\x9D\xA0\xAD\x7F", 8);
  for (const TOrlimoElement* e : ElementDictionary.Elements())
    for (const char c : e->Marker) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b > 0x20 && invisible.find(c) == std::string::npos)
          << e->Id << " has character " << int(b) << " in " << Shown(e->Marker);
    }
}

// Letters are the variables and digits make numbers: each is its own marker, an ordinary
// symbol named by itself, and no structure marker looks like one.
TEST_P(ShippedDictionary, LettersAndDigitsAreThemselves) {
  std::string operands;
  for (char c = 'a'; c <= 'z'; ++c) operands += {c, static_cast<char>(c - 'a' + 'A')};
  for (char c = '0'; c <= '9'; ++c) operands += c;
  for (const char c : operands) {
    const std::string marker(1, c);
    const TOrlimoElement* e = MarkerIndex[MarkerIndex.IndexOfMarker(marker)];
    ASSERT_NE(e, nullptr) << marker;
    EXPECT_EQ(e->Name, marker);
    EXPECT_EQ(e->MarkerKind, mkOnly) << marker;
    EXPECT_EQ(e->Category, catSymbol) << marker;
  }
}

// The signs a writer types from the keyboard are the elements they mean.
TEST_P(ShippedDictionary, AsciiSignsAreThemselves) {
  const struct {
    const char* marker;
    int32_t id;
  } signs[] = {
      {"+", 53}, {"-", 54}, {"*", 55}, {"/", 69}, {":", 56}, {"=", 57}, {"<", 62}, {">", 63},
      {"<=", 64}, {">=", 65}, {"^", 1}, {"!", 71}, {"'", 60}, {"%", 61}, {".", 58},
      {"(", 50}, {")", MakeElementId(50, mkClose)}, {"[", 51}, {"]", MakeElementId(51, mkClose)},
      {"{", 52}, {"}", MakeElementId(52, mkClose)},
  };
  for (const auto& s : signs) {
    const TOrlimoElement* e = MarkerIndex[MarkerIndex.IndexOfMarker(s.marker)];
    ASSERT_NE(e, nullptr) << s.marker;
    EXPECT_EQ(e->Id, s.id) << s.marker;
  }
}

// Completion merges single-marker elements and plain characters only, so every character
// of a longer marker must type as one of those.
TEST_P(ShippedDictionary, LongerMarkersCanBeTyped) {
  ASSERT_FALSE(WritingElements.empty());
  for (const TR_OrlimoWritingElements& w : WritingElements)
    for (const char c : w.Marker) {
      const TOrlimoElement* typed = MarkerIndex[MarkerIndex.IndexOfMarker(std::string(1, c))];
      if (typed) {
        EXPECT_EQ(typed->MarkerKind, mkOnly) << Shown(w.Marker) << " needs " << Shown(std::string(1, c));
      }
    }
}

// 312 to 314 are placed by the program; a marker of several characters would be completed
// from typing all the same.
TEST_P(ShippedDictionary, ProgramPlacedMarkersAreSingleCharacters) {
  for (const int32_t id : {ids::NotIndexed, ids::MatrixColumnSep, ids::MatrixRowSep})
    EXPECT_EQ(Entry(id)->Marker.size(), 1u) << id;
}

TEST_P(ShippedDictionary, NumbersAreWrittenWithTheirParts) {
  std::vector<std::string> names = {"decimal point", "comma marking thousands"};
  for (char d = '0'; d <= '9'; ++d) names.emplace_back(1, d);
  for (const std::string& name : names) {
    const TOrlimoElement* e = ElementDictionary[ElementDictionary.IndexOfName(name)];
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(IsNumberPart(*e)) << name;
    EXPECT_EQ(e->Category, catSymbol) << name;
    EXPECT_EQ(e->Marker.size(), 1u) << name;
    if (name.size() == 1) {
      EXPECT_EQ(e->Marker, name);
    }
  }
}

// Operands are the only symbols of category 0; an operand that wanted neighbours would make
// the parser's implicit multiplication go wrong.
TEST_P(ShippedDictionary, SymbolsNeedNoOperands) {
  for (const TOrlimoElement* e : ElementDictionary.Elements())
    if (e->Category == catSymbol) {
      EXPECT_EQ(e->StructureType, 0) << e->Id;
      EXPECT_EQ(e->StructureIndex, 0) << e->Id;
    }
}

TEST_P(ShippedDictionary, EveryEntryIsNamedAndSpoken) {
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    if (IsInternal(*e)) continue;
    EXPECT_FALSE(e->DisplayName.empty()) << e->Id;
    EXPECT_FALSE(e->SpeechText.empty()) << e->Id;
    EXPECT_FALSE(e->BriefSpeechText.empty()) << e->Id;
    if (e->MarkerKind <= mkOpen) {
      EXPECT_FALSE(e->PlainName.empty()) << e->Id;
    }
  }
}

// The elements list and the menus find an element by its name: no two may share one.
TEST_P(ShippedDictionary, NoTwoElementsShareAName) {
  std::map<std::string, int32_t> names, plainNames;
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    if (IsInternal(*e)) continue;
    if (e->MarkerKind <= mkOpen) {
      const auto [it, added] = names.emplace(e->Name, e->Id);
      EXPECT_TRUE(added) << e->Name << " of " << e->Id << " and " << it->second;
      const auto [plain, plainAdded] = plainNames.emplace(e->PlainName, e->Id);
      EXPECT_TRUE(plainAdded) << e->PlainName << " of " << e->Id << " and " << plain->second;
    }
  }
}

TEST_P(ShippedDictionary, EveryElementIsInExactlyOneGroup) {
  std::map<int32_t, int> memberships;
  for (int g = 0; g < ElementGroups.Count(); ++g) {
    const TOrlimoGroup& group = ElementGroups.Item(g);
    EXPECT_FALSE(group.DisplayName.empty()) << group.Id;
    EXPECT_GT(group.Count(), 0) << group.Id;
    for (const int id : group.Elements) {
      ++memberships[id];
      ASSERT_NE(Entry(id), nullptr) << id;
      EXPECT_LE(Entry(id)->MarkerKind, mkOpen) << id;
    }
  }
  for (const TOrlimoElement* e : ElementDictionary.Elements())
    if (e->MarkerKind <= mkOpen && !IsInternal(*e)) {
      EXPECT_EQ(memberships[e->Id], 1) << e->Id;
    }
}

// Every language names the same groups and elements as English, with the same speech texts
// given (a text left out would fall back to the name without anyone noticing), and no more.
TEST(ShippedDictionaryLanguages, NameWhatEnglishNames) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((DataDir / "OrlimoCode.xml").c_str()));
  const pugi::xml_node root = doc.child("orlimocode");
  // Each entry of a language section: "group 7" or "element 12", then its attributes.
  const auto entries = [](pugi::xml_node lang) {
    std::vector<std::string> entries;
    for (const char* kind : {"group", "element"})
      for (const pugi::xml_node node : lang.child((kind + std::string("s")).c_str()).children(kind)) {
        std::string entry = std::string(kind) + " " + node.attribute("id").value();
        for (const pugi::xml_attribute a : node.attributes()) {
          EXPECT_FALSE(text::Trim(a.value()).empty()) << entry << " " << a.name();
          if (std::string_view(a.name()) != "id") entry += std::string(" ") + a.name();
        }
        entries.push_back(entry);
      }
    return entries;
  };
  const std::vector<std::string> english = entries(root.find_child_by_attribute("lang", "id", "en"));
  ASSERT_GT(english.size(), 100u);
  std::vector<std::string> found;
  for (const pugi::xml_node lang : root.children("lang")) found.push_back(lang.attribute("id").value());
  EXPECT_EQ(found, Languages);
  for (const std::string& language : Languages) {
    SCOPED_TRACE(language);
    EXPECT_EQ(entries(root.find_child_by_attribute("lang", "id", language.c_str())), english);
  }
}

}  // namespace
}  // namespace orlimo
