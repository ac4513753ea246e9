#include "model/Completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

// Fixture ids: "=" 70, "=>" 110, "=>>" 111, "sin" 112, "%p" 191, "(" 100, text 1.
constexpr int32_t Equals = 70, Implies = 110, LongImplies = 111, Sine = 112, Pi = 191, Paren = 100;
constexpr int32_t ParenClose = MakeElementId(Paren, mkClose);
constexpr int32_t Plain = PlainCharId, Text = TextCharId;

// Whole-line completion goes on through a run after a merge instead of starting over; it
// must end where completing at each index in turn ends. Lines drawn from keys (typed) and
// whole elements.
void ExpectCompleteAllStepByStep(const std::string& keys, const std::vector<int32_t>& elements, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> piece(0, keys.size() + elements.size() - 1);
  std::uniform_int_distribution<int> length(1, 20);
  for (int n = 0; n < 10000; ++n) {
    TOrlimoFormula all, steps;
    for (int k = length(random); k > 0; --k) {
      const size_t p = piece(random);
      for (TOrlimoFormula* line : {&all, &steps}) {
        if (p < keys.size())
          line->AddChar(keys[p], false);
        else
          line->AddElement(elements[p - keys.size()]);
      }
    }
    const std::string text = all.GetText(0);
    CompleteAll(all);
    int index = 0;
    while (index >= 0 && index < steps.Count()) CompleteAt(steps, index);
    ASSERT_EQ(test::IdsOf(all), test::IdsOf(steps)) << text;
    ASSERT_TRUE(test::LineIsConsistent(all)) << text;
  }
}

// Types each character at the end of the line and completes at the typed element, as the
// document window does after a key in mathematics.
void TypeCompleting(TOrlimoFormula& line, const std::string& keys) {
  for (const char key : keys) {
    int index = line.Count();
    line.InsertChar(index, key, false);
    CompleteAt(line, index);
    ASSERT_TRUE(test::LineIsConsistent(line)) << "after typing '" << key << "' of " << keys;
  }
}

class CompletionTest : public test::ModelTest {};

struct TypedCase {
  std::string Keys;
  std::vector<int32_t> Ids;
};

TEST_F(CompletionTest, TypedCharactersBecomeTheLongestMarker) {
  const std::vector<TypedCase> cases = {
      {"=>", {Implies}},
      {"=>>", {LongImplies}},  // "=>" forms first, then grows
      {"=x>", {Equals, Plain, Plain}},
      {"==>", {Equals, Implies}},
      {"=>=>", {Implies, Implies}},
      {"sin", {Sine}},
      {"sinsin", {Sine, Sine}},
      {"%p", {Pi}},
      {"1=>2", {11, Implies, 12}},
      {"=(>", {Equals, Paren, Plain}},    // never across a structure marker
      {"si(n", {Plain, Plain, Paren, Plain}},
      {"SIN", {Plain, Plain, Plain}},     // letter case matters for the marker itself
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    TOrlimoFormula typed;
    TypeCompleting(typed, c.Keys);
    EXPECT_EQ(test::IdsOf(typed), c.Ids);

    // Completing the whole line afterwards gives the same elements.
    auto line = test::MakeLine(c.Keys);
    CompleteAll(*line);
    EXPECT_TRUE(test::LineIsConsistent(*line));
    EXPECT_EQ(test::IdsOf(*line), c.Ids);
  }
}

TEST_F(CompletionTest, CompleteAllAgreesWithCompletionStepByStep) {
  ExpectCompleteAllStepByStep("=>>=>sinsin%p%p1 ({|})", {Implies, LongImplies, Sine, Pi}, 1);
}

TEST_F(CompletionTest, CompleteAllTakesInAWholeElementBeforeARun) {
  // Completing from "1" starts the run at ">" (after the whole "=>"); once "sin" has formed,
  // the run from the next index reaches back to "=>", which grows into "=>>".
  TOrlimoFormula line;
  line.AddChar('1', false);
  line.AddElement(Implies);
  for (const char c : std::string(">sin%p")) line.AddChar(c, false);
  CompleteAll(line);
  EXPECT_TRUE(test::LineIsConsistent(line));
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{11, LongImplies, Sine, Pi}));
}

TEST_F(CompletionTest, CompletionInsideALine) {
  // "=" and ">" typed apart, then the character between them deleted.
  auto line = test::MakeLine("1=x>2");
  line->DeleteElement(2);
  int index = 2;
  EXPECT_TRUE(CompleteAt(*line, index));
  EXPECT_TRUE(test::LineIsConsistent(*line));
  EXPECT_EQ(test::IdsOf(*line), (std::vector<int32_t>{11, Implies, 12}));
  EXPECT_EQ(index, 2);  // after the new element
}

TEST_F(CompletionTest, WhereCompletionGoesOn) {
  struct Case {
    std::string Line;
    int Index;
    bool Merged;
    int Next;
  };
  const std::vector<Case> cases = {
      {"1=>2", 1, true, 2},    // after the new element
      {"1=>2", 2, true, 2},
      {"1sn2", 1, false, 3},   // the first element after the run
      {"1sn", 2, false, 3},    // the line's end
      {"1+2", 0, false, -1},   // nothing composable from here on
      {"1=>", -1, false, -1},
      {"1=>", 3, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line + " at " + std::to_string(c.Index));
    auto line = test::MakeLine(c.Line);
    int index = c.Index;
    EXPECT_EQ(CompleteAt(*line, index), c.Merged);
    EXPECT_EQ(index, c.Next);
    EXPECT_TRUE(test::LineIsConsistent(*line));
  }
}

TEST_F(CompletionTest, RunOfComposableElements) {
  struct Case {
    std::string Line;
    int Index;
    int Start, End;
    std::string Text;
  };
  const std::vector<Case> cases = {
      {"1=>2", 1, 1, 3, "=>"},
      {"1=>2", 2, 1, 3, "=>"},
      {"1=>2", 0, 1, 3, "=>"},     // not composable at the index: from the next marker character
      {"(=)s", 0, 1, 2, "="},
      {"=>(", 2, 2, 2, ""},        // a structure marker at the line's end is never part of a run
      {"\"sin\"=", 1, 5, 6, "="},  // prose is never composed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line + " at " + std::to_string(c.Index));
    auto line = test::MakeLine(c.Line);
    const TCompletionRun run = CompletionRun(*line, c.Index);
    EXPECT_EQ(run.Start, c.Start);
    EXPECT_EQ(run.End, c.End);
    EXPECT_EQ(run.Text, c.Text);
  }

  // A whole multi-character element is part of a run.
  TOrlimoFormula line;
  TypeCompleting(line, "=>");
  line.AddChar('>', false);
  EXPECT_EQ(CompletionRun(line, 1).Text, "=>>");
  EXPECT_EQ(CompletionRun(line, 1).Start, 0);
}

TEST_F(CompletionTest, NextMarkerInAText) {
  struct Case {
    std::string Text;
    int Position;
    std::string Marker;  // empty: none
    int Found;
  };
  const std::vector<Case> cases = {
      {"x=>>y", -2, "=>>", 1},  // the longer marker at the same position
      {"==>", -2, "=>", 1},
      {"si%pn", -2, "%p", 2},
      {"=>=>", 0, "=>", 2},     // only matches after the position
      {"sinsin", 0, "sin", 3},
      {"=>>", 0, "", 0},        // "=>" inside "=>>" is consumed by it
      {"sin", 0, "", 0},
      {"s=in", -2, "", 0},
      {"", -2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text + " after " + std::to_string(c.Position));
    const auto match = FindNextMarker(c.Text, c.Position);
    if (c.Marker.empty()) {
      EXPECT_FALSE(match.has_value());
    } else {
      ASSERT_TRUE(match.has_value());
      EXPECT_EQ(match->Item->Marker, c.Marker);
      EXPECT_EQ(match->Position, c.Found);
    }
  }
}

TEST_F(CompletionTest, ReplacementMustFitElementBoundaries) {
  // "=>" as one element, then ">" and "2": columns 0-1, 2, 3.
  TOrlimoFormula line;
  TypeCompleting(line, "=>");
  line.AddChar('>', false);
  line.AddChar('2', false);
  struct Case {
    int Column, Length;
    bool Fits;
  };
  const std::vector<Case> cases = {
      {0, 2, true}, {0, 3, true}, {2, 2, true}, {0, 4, true}, {3, 1, true},
      {1, 2, false},  // starts inside "=>"
      {0, 1, false},  // ends inside "=>"
      {1, 1, false},  // inside "=>"
      {2, 3, false},  // past the line's end
      {-1, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MarkerFitsElements(line, c.Column, c.Length), c.Fits) << c.Column << "+" << c.Length;

  const TOrlimoElement& longImplies = *ElementDictionary[ElementDictionary.IndexOfId(LongImplies)];
  const TOrlimoElement& implies = *ElementDictionary[ElementDictionary.IndexOfId(Implies)];
  EXPECT_EQ(ReplaceByMarker(line, 0, implies), -1);      // already that element
  EXPECT_EQ(ReplaceByMarker(line, 1, longImplies), -1);  // would cut "=>"
  EXPECT_EQ(ReplaceByMarker(line, 4, longImplies), -1);  // nothing there
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{Implies, Plain, 12}));
  EXPECT_EQ(ReplaceByMarker(line, 0, longImplies), 1);
  EXPECT_TRUE(test::LineIsConsistent(line));
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{LongImplies, 12}));
}

TEST_F(CompletionTest, CompleteAllLeavesProseAlone) {
  auto line = test::MakeLine("=>\"using => sin\"sin %p");
  CompleteAll(*line);
  EXPECT_TRUE(test::LineIsConsistent(*line));
  EXPECT_EQ(line->GetText(0), "=>\"using => sin\"sin %p");
  const std::vector<int32_t> ids = test::IdsOf(*line);
  EXPECT_EQ(ids.front(), Implies);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), Text), 12);
  EXPECT_EQ(std::vector<int32_t>(ids.end() - 3, ids.end()), (std::vector<int32_t>{Sine, SpaceId, Pi}));
}

struct StringCase {
  std::string Text;
  std::vector<int32_t> Ids;
};

TEST_F(CompletionTest, FormulaFromString) {
  const int32_t open = TextOpenId(), close = TextCloseId();
  const std::vector<StringCase> cases = {
      {"12.0", {11, 12, 13, 10}},
      {"1 + 2", {11, SpaceId, 40, SpaceId, 12}},
      {"\"a b\"1", {open, Text, Text, Text, close, 11}},
      {"\"=>\"=>", {open, Text, Text, close, Implies}},  // prose stays as written
      {"x=>sin", {Plain, Implies, Sine}},  // characters without entry are typed as plain ones
      {"*", {55}},
      {"", {}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto line = FormulaFromString(c.Text);
    ASSERT_TRUE(line);
    EXPECT_TRUE(test::LineIsConsistent(*line));
    EXPECT_EQ(test::IdsOf(*line), c.Ids);
  }
  EXPECT_EQ(FormulaFromString("\"a b\"1")->GetText(0), "\"a b\"1");
}

TEST(ElementNotFoundInText, MessageNamesTheCharacter) {
  const ElementNotFoundInTextException error('q');
  EXPECT_STREQ(error.what(), "Unable to get element from \"q\"");
}

// A dictionary whose markers overlap: ab, xa, bc, and a) ending with the closing parenthesis.
class OverlappingMarkersTest : public ::testing::Test {
 protected:
  OverlappingMarkersTest() {
    LoadElementDictionaryFile(test::FixturePath("model/completion-dict.xml"), "en", "t");
  }
  ~OverlappingMarkersTest() override { ClearElementDictionary(); }

  static constexpr int32_t AB = 120, XA = 121, BC = 122;
};

TEST_F(OverlappingMarkersTest, NoMarkerStartsOrEndsInsideAnElement) {
  // x, "ab", c: "xa" would end inside "ab", "bc" would start inside it.
  TOrlimoFormula line;
  line.AddChar('x', false);
  line.AddElement(AB);
  line.AddChar('c', false);
  CompleteAll(line);
  EXPECT_TRUE(test::LineIsConsistent(line));
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{Plain, AB, Plain}));
}

TEST_F(OverlappingMarkersTest, StructureMarkersAreNeverMerged) {
  // "a)" is a marker, but the closing parenthesis belongs to its structure, also at the
  // line's end, whether typed or completed afterwards.
  TOrlimoFormula typed;
  TypeCompleting(typed, "(a)");
  EXPECT_EQ(test::IdsOf(typed), (std::vector<int32_t>{Paren, Plain, ParenClose}));

  auto line = std::make_unique<TOrlimoFormula>();
  for (const char c : std::string("(a)")) line->AddChar(c, false);
  CompleteAll(*line);
  EXPECT_EQ(test::IdsOf(*line), (std::vector<int32_t>{Paren, Plain, ParenClose}));

  // A structure marker made of a marker character does not stop the completion after it.
  line->Clear();
  for (const char c : std::string("()xa")) line->AddChar(c, false);
  CompleteAll(*line);
  EXPECT_TRUE(test::LineIsConsistent(*line));
  EXPECT_EQ(test::IdsOf(*line), (std::vector<int32_t>{Paren, ParenClose, XA}));
}

// Completion keeps what it made from the dictionary between calls; a dictionary loaded in
// between must be the one it completes with.
TEST_F(OverlappingMarkersTest, CompletionFollowsADictionaryLoadedMeanwhile) {
  const auto completed = [](const std::string& text) {
    TOrlimoFormula line;
    for (const char c : text) line.AddChar(c, false);
    CompleteAll(line);
    return test::IdsOf(line);
  };
  EXPECT_EQ(completed("xa"), (std::vector<int32_t>{XA}));
  {
    const test::FixtureDictionary other;  // with "sin", which this one lacks
    EXPECT_EQ(completed("sin"), (std::vector<int32_t>{112}));
  }
  LoadElementDictionaryFile(test::FixturePath("model/completion-dict.xml"), "en", "t");
  EXPECT_EQ(completed("xa"), (std::vector<int32_t>{XA}));
}

TEST_F(OverlappingMarkersTest, CompleteAllAgreesWithCompletionStepByStep) {
  ExpectCompleteAllStepByStep("abcxabcxa()", {AB, XA, BC, 123}, 2);
}

TEST_F(OverlappingMarkersTest, EarliestMatchWins) {
  // "xab": "xa" at 0 comes before "ab" at 1, and consumes the "a".
  TOrlimoFormula line;
  TypeCompleting(line, "xab");
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{XA, Plain}));
  line.Clear();
  TypeCompleting(line, "abc");
  EXPECT_EQ(test::IdsOf(line), (std::vector<int32_t>{AB, Plain}));
}

}  // namespace
}  // namespace orlimo
