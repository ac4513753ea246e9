// Editing one line: typed characters, requested elements, insertion at a column, copying
// between lines, neighbours and blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/FormulaTestSupport.h"
#include "model/OrlimoFormula.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::IdsOf;
using test::LineIsConsistent;
using test::MakeLine;
using test::Shown;

// Builds the id of the given entry with the closing-marker kind, so expected ids read as the
// structure they close; Sep and Sep2 do the same for the first and second separator kinds.
constexpr int32_t Close(int32_t id) { return MakeElementId(id, mkClose); }
constexpr int32_t Sep(int32_t id) { return MakeElementId(id, mkSep); }
constexpr int32_t Sep2(int32_t id) { return MakeElementId(id, mkSep2); }
// The largest int32_t, used only in RequestCase.Expected to mark a refused request and never
// passed to a line.
constexpr int32_t None = 0x7FFFFFFF;  // nothing inserted

// Ids of the entries the cases rely on: Text is the text-section marker, and the others are the
// structures that MakeLine builds from '(', '{', '[' and '$'.
constexpr int32_t Text = 1, Paren = 100, Fraction = 101, Root = 102, Integral = 103;

class FormulaLineTest : public test::ModelTest {};

struct TypedCase {
  char Ch;
  bool InText;
  int32_t Id;
  uint8_t Category;
  std::string Speech;  // checked when not empty
};

// Each case types one character into an empty line and checks the element's id, category and zero
// ShareCount, and that it is a distinct object from the dictionary entry with that id.
TEST_F(FormulaLineTest, TypedCharacterBecomesEntryOrPlainCharacter) {
  const std::vector<TypedCase> cases = {
      {'*', false, ids::Times, catMath, ""},   // whatever element 55 is written with
      {'/', false, ids::Divide, catMath, ""},
      {'*', true, TextCharId, catText, ""},
      {'+', false, 40, catMath, ""},
      {'1', false, 11, catSymbol, ""},
      {'(', false, Paren, catMath, ""},
      {')', false, Close(Paren), catMath, ""},  // a closing marker typed on its own
      {'"', false, Text, catMath, ""},          // the text marker's opening entry
      {'x', false, PlainCharId, catSymbol, "x"},
      {' ', false, SpaceId, catSymbol, "space"},
      {' ', true, TextCharId, catText, ""},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string("char '") + c.Ch + "' in text " + std::to_string(c.InText));
    TOrlimoFormula line;
    const TOrlimoElement* e = line.AddChar(c.Ch, c.InText);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Id, c.Id);
    EXPECT_EQ(e->Category, c.Category);
    EXPECT_EQ(e->ShareCount, 0);
    EXPECT_NE(e, ElementDictionary[ElementDictionary.IndexOfId(e->Id)]) << "a copy, not the entry";
    if (!c.Speech.empty()) {
      EXPECT_EQ(e->SpeechText, c.Speech);
    }
    // Many characters share these two ids, so the element's Marker must keep the typed character
    // itself.
    if (c.Id == PlainCharId || c.Id == TextCharId) {
      EXPECT_EQ(e->Marker, std::string(1, c.Ch));
    }
    EXPECT_TRUE(LineIsConsistent(line));
  }
}

TEST_F(FormulaLineTest, BlankSpeaksTheMessageTexts) {
  TOrlimoFormula line;
  // A blank in math speaks as "sp" with the name " ", while a plain character's brief speech is
  // the character.
  const TOrlimoElement* blank = line.AddChar(' ', false);
  EXPECT_EQ(blank->BriefSpeechText, "sp");
  EXPECT_EQ(blank->Name, " ");
  const TOrlimoElement* plain = line.AddChar('q', false);
  EXPECT_EQ(plain->BriefSpeechText, "q");
}

TEST_F(FormulaLineTest, CharacterGoesBeforeIndexOrAtTheEnd) {
  auto line = MakeLine("12");
  // The character goes before the index; 99 (past the end) and -1 both append, so '-' and then '='
  // end up after "12".
  line->InsertChar(0, '+', false);
  line->InsertChar(99, '-', false);
  line->InsertChar(-1, '=', false);
  EXPECT_EQ(line->GetText(), "+12-=");
  EXPECT_TRUE(LineIsConsistent(*line));
}

struct RequestCase {
  std::string Line;
  int32_t Request;
  int32_t Expected;  // None: refused
};

// Requests at the end of the line: by id, the next separator (-1), the closing marker (-2)
// and the text-section markers (-3, -4).
TEST_F(FormulaLineTest, RequestedElementFollowsTheEnclosingStructure) {
  // For example, "{a|b" already holds the fraction's one separator, so -1 is refused and -2 closes
  // it; "$a_b" still needs its second separator, so it cannot close until "`c" follows.
  const std::vector<RequestCase> cases = {
      {"1", 40, 40},
      {"1", 9999, None},
      {"1", -3, Text},
      {"1", -4, Close(Text)},
      {"1", -5, None},
      {"1", -1, None},                        // nothing encloses
      {"1", -2, None},
      {"{a", -1, Sep(Fraction)},
      {"{a", -2, None},                       // the separator is required
      {"{a|b", -1, None},                     // type 2 has one separator
      {"{a|b", -2, Close(Fraction)},
      {"[a", -2, Close(Root)},                // sepnr: may close at once
      {"$a", -1, Sep(Integral)},
      {"$a_b", -1, Sep2(Integral)},
      {"$a_b", -2, None},                     // the second separator is required
      {"$a_b`c", -2, Close(Integral)},
      {"(a", -1, None},                       // type 1 has no separator
      {"(a", -2, Close(Paren)},
      {"{a}", -2, None},                      // a closed structure encloses nothing
      {"({a}", -2, Close(Paren)},
      {"({a|b}1", -2, Close(Paren)},
      {"(a\"x\"", -2, None},                  // not across a closed text section
      {"{a\"x\"", -1, None},
      {"\"ab", -2, Close(Text)},              // a text section may be closed so
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.Line + " request " + std::to_string(c.Request));
    auto line = MakeLine(c.Line);
    // The ids before the request let a refusal be checked to leave the line unchanged.
    const std::vector<int32_t> before = IdsOf(*line);
    // Count() asks at the line's end, so only the structure still open before that point is
    // considered.
    const TOrlimoElement* e = line->InsertElement(line->Count(), c.Request);
    if (c.Expected == None) {
      EXPECT_EQ(e, nullptr);
      EXPECT_EQ(IdsOf(*line), before);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Id, c.Expected);
      // An accepted element must be the new last element of the line.
      EXPECT_EQ(line->GetElement(line->Count() - 1), e);
    }
    EXPECT_TRUE(LineIsConsistent(*line));
  }
}

TEST_F(FormulaLineTest, RequestedElementByNameWhenTheIdIsUnknown) {
  TOrlimoFormula line;
  // Id 9999 is unknown, so the name decides: "plus" resolves to id 40, while an unknown name gives
  // nullptr.
  const TOrlimoElement* e = line.InsertElement(0, 9999, "plus");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Id, 40);
  EXPECT_EQ(line.InsertElement(0, 9999, "no such name"), nullptr);
}

TEST_F(FormulaLineTest, RequestInsideTheLineLooksBeforeTheIndex) {
  auto line = MakeLine("{a|b}1");
  // Before the separator the fraction still needs its separator.
  const TOrlimoElement* e = line->InsertElement(2, -2);
  EXPECT_EQ(e, nullptr);
  e = line->InsertElement(2, -1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(line->GetText(), "{a||b}1");
}

// In the cases, Id 0 goes with a Text to insert characters, and a nonzero Id requests an element
// by id or by a negative code.
struct AtPosCase {
  std::string Line;
  int Column;
  int32_t Id;
  bool InText;
  std::string Text;
  std::string Expected;  // the line afterwards
  bool Inserted;
};

TEST_F(FormulaLineTest, InsertAtColumnPadsAndRefusesWithoutTrace) {
  // For "121212" at column 10, six columns are filled, so four blanks are added before '+'; in
  // "1<sin>2" the marker covers columns 1 to 3, so column 2 inserts before it and column 4 before
  // '2'.
  const std::vector<AtPosCase> cases = {
      {"121212", 10, 0, false, "+", "121212    +", true},  // four blanks first
      {"12", 2, 0, false, "+", "12+", true},
      {"12", 0, 40, false, "", "+12", true},
      {"1<sin>2", 2, 0, false, "+", "1+sin2", true},     // inside a marker: before it
      {"1<sin>2", 4, 0, false, "+", "1sin+2", true},
      {"ab", 1, 40, true, "", "ab", false},               // in text only characters
      {"ab", 1, -3, true, "", "a\"b", true},              // and text markers
      {"ab", 1, 0, true, "+", "a+b", true},
      {"{a", 5, -2, false, "", "{a", false},              // refused: the padding goes too
      {"{a", 5, -1, false, "", "{a   |", true},
      {"12", -1, 0, false, "+", "12", false},
  };
  for (const AtPosCase& c : cases) {
    SCOPED_TRACE(c.Line + " at " + std::to_string(c.Column));
    auto line = MakeLine(c.Line);
    const TOrlimoElement* e = line->InsertAtPos(c.Column, c.Id, c.InText, ' ', c.Text);
    EXPECT_EQ(e != nullptr, c.Inserted);
    EXPECT_EQ(Shown(line->GetText()), c.Expected);
    EXPECT_TRUE(LineIsConsistent(*line));
  }
}

// "\"ab" fills columns 0 to 2, so reaching column 5 takes two padding elements; inside the open
// section they are text characters, followed by 'c'.
TEST_F(FormulaLineTest, PaddingInTextIsText) {
  auto line = MakeLine("\"ab");
  line->InsertAtPos(5, 0, true, ' ', "c");
  EXPECT_EQ(IdsOf(*line), (std::vector<int32_t>{Text, TextCharId, TextCharId, TextCharId, TextCharId, TextCharId}));
}

struct RangeCase {
  int Start;
  int Count;
  std::string Copied;
};

// A count of -1 means up to the end, a negative start is clipped to 0 (so -2 with count 2 copies
// "1+"), and a start at or past the end copies nothing.
TEST_F(FormulaLineTest, CopyFromTakesAClippedRange) {
  const std::vector<RangeCase> cases = {
      {0, -1, "1+2"}, {-2, 2, "1+"}, {1, 10, "+2"}, {1, 1, "+"}, {3, 1, ""}, {5, -1, ""}, {0, 0, ""},
  };
  for (const TCopyMode mode : {TCopyMode::Copy, TCopyMode::Share, TCopyMode::Move}) {
    for (const RangeCase& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + " start " + std::to_string(c.Start) +
                   " count " + std::to_string(c.Count));
      auto source = MakeLine("1+2");
      TOrlimoFormula target;
      target.AddChar('=', false);
      target.CopyFrom(*source, c.Start, mode, c.Count);
      EXPECT_EQ(target.GetText(), "=" + c.Copied);
      // Only Move takes the copied elements out of the source, leaving 3 minus the copied length.
      EXPECT_EQ(source->TextLength(), static_cast<int>(mode == TCopyMode::Move ? 3 - c.Copied.size() : 3));
      EXPECT_TRUE(LineIsConsistent(target));
      EXPECT_TRUE(LineIsConsistent(*source));
    }
  }
}

// Copying a line into itself appends the range: "1+" becomes "1+1+", and then moving one element
// from index 0 takes the leading '1' to the end, giving "+1+1".
TEST_F(FormulaLineTest, CopyFromOneselfAppends) {
  auto line = MakeLine("1+");
  line->CopyFrom(*line, 0, TCopyMode::Copy);
  EXPECT_EQ(line->GetText(), "1+1+");
  line->CopyFrom(*line, 0, TCopyMode::Move, 1);
  EXPECT_EQ(line->GetText(), "+1+1");
  EXPECT_TRUE(LineIsConsistent(*line));
}

TEST_F(FormulaLineTest, NeighboursOfCategoryOne) {
  // 0 '1' symbol, 1 '+', 2 '{', 3 '2' symbol, 4 '|', 5 '1' symbol, 6 '}'
  auto line = MakeLine("1+{2|1}");
  // The math neighbours skip symbol elements: from 2 the next index is 4 because '2' at 3 is a
  // symbol, and from 1 only the symbol at 0 lies before, so the result is -1.
  EXPECT_EQ(line->PrevMathIndex(3), 2);
  EXPECT_EQ(line->NextMathIndex(2), 4);
  EXPECT_EQ(line->PrevMathIndex(1), -1);
  EXPECT_EQ(line->NextMathIndex(6), -1);
  EXPECT_EQ(line->NextMathIndex(0), 1);
  EXPECT_EQ(line->PrevMathIndex(7), -1);  // invalid index
  EXPECT_EQ(line->NextMathIndex(-1), -1);
  // The marker searches match only the given kinds: from 0 the first closing or separating marker
  // is '|' at 4, and '+' at 1 is the only mkOnly one.
  EXPECT_EQ(line->PrevMarkerOfKinds(6, KindSet({mkOpen})), 2);
  EXPECT_EQ(line->NextMarkerOfKinds(0, KindSet({mkClose, mkSep})), 4);
  EXPECT_EQ(line->NextMarkerOfKinds(0, KindSet({mkOnly})), 1);
  EXPECT_EQ(line->NextMarkerOfKinds(4, KindSet({mkOpen})), -1);
}

TEST_F(FormulaLineTest, BlanksOfMathAndTextAreRemoved) {
  auto line = MakeLine(" 1 \"a b\" 2  ");
  // Only the two blanks at the end go; RemoveBlanks then drops every other blank, in math and
  // inside the text section alike.
  line->TrimTrailingBlanks();
  EXPECT_EQ(line->GetText(), " 1 \"a b\" 2");
  line->RemoveBlanks();
  EXPECT_EQ(line->GetText(), "1\"ab\"2");
  EXPECT_TRUE(LineIsConsistent(*line));

  // A line of blanks trims to an empty line with a text length of 0.
  auto blanks = MakeLine("   ");
  blanks->TrimTrailingBlanks();
  EXPECT_TRUE(blanks->Empty());
  EXPECT_EQ(blanks->TextLength(), 0);
}

TEST_F(FormulaLineTest, TextOfTheThreeBlankModes) {
  auto line = MakeLine("1\"ab\"<sin>");
  // Mode 0 keeps the text markers, mode 1 shows them as blanks, and mode 2 also blanks the text,
  // so "\"ab\"" becomes four blanks, while sin is shown in all three modes.
  EXPECT_EQ(line->GetText(0), "1\"ab\"sin");
  EXPECT_EQ(line->GetText(1), "1 ab sin");
  EXPECT_EQ(line->GetText(2), "1    sin");
}

TEST_F(FormulaLineTest, ColumnsOfALineWithMultiCharacterMarkers) {
  // Columns are looked up from either end of the line; both halves must agree.
  auto line = MakeLine("<sin>1<sin>2<sin>");
  ASSERT_TRUE(LineIsConsistent(*line));
  // Each <sin> is one element over three columns: columns 0 to 2 give index 0, 3 gives 1, 4 to 6
  // give 2, 7 gives 3, 8 to 10 give 4, and column 11 is the line's end at index 5.
  const std::vector<int> expected = {0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5};  // 5: the line's end
  for (int column = 0; column < static_cast<int>(expected.size()); ++column)
    EXPECT_EQ(line->IndexAtPos(column), expected[static_cast<size_t>(column)]) << column;
  EXPECT_EQ(line->IndexAtPos(12), -1);
  EXPECT_EQ(line->IndexAtPos(-1), -1);
  // The last sin starts at column 8; index 5 has no column even though IndexAtPos(11) returns it.
  EXPECT_EQ(line->PosOfIndex(4), 8);
  EXPECT_EQ(line->PosOfIndex(5), -1);
}

}  // namespace
}  // namespace orlimo
