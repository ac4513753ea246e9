#include "model/Expressions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/OrlimoConfig.h"
#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

class ExpressionsTest : public test::ModelTest {
 protected:
  ~ExpressionsTest() override { InstallSettings(nullptr); }
  void UseSeparation(int blanks) {
    Config.SeparationSpaceNumber = blanks;
    InstallSettings(&Config);
  }
  TOrlimoConfig Config;
};

struct SplitCase {
  int N;
  std::string Line;
  int Index;
  std::vector<std::string> Expressions;
  int Expression, At;
  std::vector<int> Starts;
};

TEST_F(ExpressionsTest, DivisionOfALine) {
  const std::vector<SplitCase> cases = {
      // Four blanks with N = 3: the first expression keeps three; the fourth belongs to none.
      {3, "1+2    0", 5, {"1+2   ", "0"}, 0, 5, {0, 7}},
      {3, "1+2    0", 6, {"1+2   ", "0"}, 0, -1, {0, 7}},
      {3, "1+2    0", 7, {"1+2   ", "0"}, 1, 0, {0, 7}},
      {3, "1+2   0", 6, {"1+2   ", "0"}, 1, 0, {0, 6}},
      {3, "1  2", 3, {"1  2"}, 0, 3, {0}},
      {0, "1+2    0", 7, {"1+2    0"}, 0, 7, {0}},
      {0, "1+2          0", 2, {"1+2          0"}, 0, 2, {0}},
      // Beyond the line's end: blanks the caret would need count like typed ones.
      {3, "1+2", 5, {"1+2"}, 0, 5, {0}},
      {3, "1+2", 6, {"1+2"}, 0, -1, {0}},
      {0, "1+2", 100, {"1+2"}, 0, 100, {0}},
      // Text sections stand apart, with their markers.
      {0, "1\"ab\"2", 2, {"1", "\"ab\"", "2"}, 1, 1, {0, 1, 5}},
      {0, "1 \"a b\" 2", 8, {"1 ", "\"a b\" ", "2"}, 2, 0, {0, 2, 8}},
      {3, "\"ab\"   2", 7, {"\"ab\"   ", "2"}, 1, 0, {0, 7}},
      {0, "\"ab", 5, {"\"ab"}, 0, 5, {0}},
      // Element 362 closes its expression; block markers stand alone.
      {0, "1<end>2", 1, {"1<end>", "2"}, 0, 1, {0, 2}},
      {0, "1<end>2", 2, {"1<end>", "2"}, 1, 0, {0, 2}},
      {0, "1<end>", 1, {"1<end>", ""}, 0, 1, {0, 2}},
      {0, "1<end>  2", 3, {"1<end>", "  2"}, 1, 1, {0, 2}},
      {0, "1<blk>2</blk>3", 1, {"1", "<blk>", "2", "</blk>", "3"}, 1, 0, {0, 1, 2, 3, 4}},
      {0, "1<blk>2</blk>3", 3, {"1", "<blk>", "2", "</blk>", "3"}, 3, 0, {0, 1, 2, 3, 4}},
      {0, "<blk>1", 0, {"", "<blk>", "1"}, 1, 0, {0, 0, 1}},
      // A block marker right after a text section opens the next expression: its position
      // is the end of the text section.
      {0, "\"a\"<blk>1", 3, {"\"a\"", "<blk>1"}, 0, 2, {0, 3}},
      // Characters without entry stay, so indexes match the line.
      {0, "x+1", 2, {"x+1"}, 0, 2, {0}},
      {3, "", 0, {""}, 0, 0, {0}},
      {3, "1+2", -1, {"1+2"}, 0, -1, {0}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("N=" + std::to_string(c.N) + " |" + c.Line + "| at " + std::to_string(c.Index));
    UseSeparation(c.N);
    const auto line = test::MakeLine(c.Line);
    const TExpressionSplit split = SplitIntoExpressions(*line, c.Index);
    ASSERT_TRUE(split.Expressions);
    EXPECT_EQ(test::Texts(*split.Expressions), c.Expressions);
    EXPECT_TRUE(test::DocumentIsConsistent(*split.Expressions));
    EXPECT_EQ(split.Expression, c.Expression);
    EXPECT_EQ(split.Index, c.At);
    EXPECT_EQ(split.Starts, c.Starts);
    EXPECT_EQ(ExpressionCount(*line), static_cast<int>(c.Expressions.size())) << "counted without the copies";
  }
}

TEST_F(ExpressionsTest, ExpressionsShareNothingWithTheLine) {
  const auto line = test::MakeLine("1\"a\"x<end>");
  const TExpressionSplit split = SplitIntoExpressions(*line, 0, 0);
  for (int k = 0; k < split.Expressions->Count(); ++k)
    for (const TOrlimoElement* e : split.Expressions->Lines(k)->Elements()) {
      EXPECT_EQ(line->IndexOfObject(e), -1);
      EXPECT_EQ(e->ShareCount, 0);
    }
  EXPECT_EQ(test::IdsOf(*split.Expressions->Lines(1)),
            (std::vector<int32_t>{TextOpenId(), TextCharId, TextCloseId()}));
}

TEST_F(ExpressionsTest, StartOfAnExpressionInItsLine) {
  UseSeparation(3);
  const auto document = test::MakeDocument({"1+2     0<end>  1", ""});
  // Expressions: "1+2   " (two blanks dropped), "0<end>", "  1".
  EXPECT_EQ(ExpressionStartIndex(*document, 0, 0), 0);
  EXPECT_EQ(ExpressionStartIndex(*document, 0, 1), 8);
  EXPECT_EQ(ExpressionStartIndex(*document, 0, 2), 10);
  EXPECT_EQ(ExpressionStartIndex(*document, 0, 3), -1);
  EXPECT_EQ(ExpressionStartIndex(*document, 0, -1), -1);
  EXPECT_EQ(ExpressionStartIndex(*document, 1, 0), 0);
  EXPECT_EQ(ExpressionStartIndex(*document, 2, 0), -1);
}

TEST_F(ExpressionsTest, SeparationSpacesFollowTheSettings) {
  EXPECT_EQ(SeparationSpaces(), 0);
  UseSeparation(4);
  EXPECT_EQ(SeparationSpaces(), 4);
  const auto line = test::MakeLine("1    2");
  EXPECT_EQ(SplitIntoExpressions(*line, 0).Expressions->Count(), 2);
  UseSeparation(5);
  EXPECT_EQ(SplitIntoExpressions(*line, 0).Expressions->Count(), 1);
  // Fewer than three blanks never separate.
  EXPECT_EQ(SplitIntoExpressions(*line, 0, 2).Expressions->Count(), 1);
}

TEST(WordSeparators, TheListedCharactersOnly) {
  for (const char c : std::string(" !()*,-./:;<=>?[\\]{|}~")) EXPECT_TRUE(IsWordSeparator(c)) << c;
  for (const char c : std::string("aZ09\"#$%&'+@^_`\xE9\xA0\x7F")) EXPECT_FALSE(IsWordSeparator(c)) << c;
}

TEST_F(ExpressionsTest, WordWalk) {
  // 0 open, 1-2 "ab", 3 ",", 4 blank, 5-6 "cd", 7 close, 8 math blank.
  const auto line = test::MakeLine("\"ab, cd\" ");
  struct Case {
    int Index;
    bool OverWords, Forward;
    int Result;
    bool Moved;
  };
  const std::vector<Case> cases = {
      {1, true, true, 2, true},   {2, true, false, 1, true}, {2, true, true, 2, true},
      {3, true, true, 3, false},  {3, false, true, 4, true}, {4, false, false, 3, true},
      {5, false, true, 5, false}, {0, true, true, 0, false}, {7, true, false, 7, false},
      {8, false, true, 8, false}, {9, true, true, -1, false}, {-1, true, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Index) + (c.OverWords ? " words" : " separators") +
                 (c.Forward ? " forward" : " backward"));
    const TSkip skip = SkipTextRun(*line, c.Index, c.OverWords, c.Forward);
    EXPECT_EQ(skip.Index, c.Result);
    EXPECT_EQ(skip.Moved, c.Moved);
  }
}

// Caret stops: a start position and where each move goes (line -1: not moved).
struct StopCase {
  int Line, Column;
  int ToLine, ToColumn;
};

void ExpectStops(const TOrlimoFormulaList& document,
                 TCaretStop (*move)(const TOrlimoFormulaList&, int, int), const std::vector<StopCase>& cases) {
  for (const StopCase& c : cases) {
    SCOPED_TRACE("from (" + std::to_string(c.Line) + ", " + std::to_string(c.Column) + ")");
    const TCaretStop stop = move(document, c.Line, c.Column);
    EXPECT_EQ(stop.Moved, c.ToLine >= 0);
    if (stop.Moved && c.ToLine >= 0) {
      EXPECT_EQ(stop.Line, c.ToLine);
      EXPECT_EQ(stop.Column, c.ToColumn);
    }
  }
}

// Math: ( 0, 1 1, + 2, { 3, 1 4, | 5, 2 6, } 7, ) 8; a type-3 integral on the next line.
const std::vector<std::string> MathLines = {"(1+{1|2})", "$0_1`2~"};

TEST_F(ExpressionsTest, MarkerStopsInMath) {
  const auto document = test::MakeDocument(MathLines);
  ExpectStops(*document, NextMarkerPos, {{0, 0, 0, 3}, {0, 1, 0, 3}, {0, 3, -1, 0}, {0, 9, -1, 0}, {1, 0, -1, 0},
                                         {2, 0, -1, 0}, {0, -1, -1, 0}});
  ExpectStops(*document, PrevMarkerPos, {{0, 8, 0, 3}, {0, 3, 0, 0}, {0, 0, -1, 0}, {0, 20, 0, 3}, {0, 9, 0, 3}});
}

TEST_F(ExpressionsTest, PartnerStopsInMath) {
  const auto document = test::MakeDocument(MathLines);
  ExpectStops(*document, NextExpressionPos,
              {{0, 0, 0, 8}, {0, 3, 0, 5}, {0, 5, 0, 7}, {0, 1, -1, 0}, {0, 9, -1, 0}, {0, 8, -1, 0},
               {1, 0, 1, 2}, {1, 2, 1, 4}, {1, 4, 1, 6}, {1, 6, -1, 0}, {0, -1, -1, 0}, {5, 0, -1, 0}});
  ExpectStops(*document, PrevExpressionPos,
              {{0, 8, 0, 0}, {0, 7, 0, 5}, {0, 5, 0, 3}, {0, 0, -1, 0}, {0, 4, -1, 0}, {1, 6, 1, 4},
               {1, 4, 1, 2}, {1, 2, 1, 0}, {0, 9, -1, 0}});
}

// Text running over two lines, math beside it, and an empty line:
//   0: 1 "one two,  three      columns: open 2, "one" 3-5, "two" 7-9, "three" 13-17
//   1: four" 2                 columns: "four" 0-3, close 4, blank 5, 2 at 6
//   2: (empty)
const std::vector<std::string> TextLines = {"1 \"one two,  three", "four\" 2", ""};

TEST_F(ExpressionsTest, MarkerStopsInText) {
  const auto document = test::MakeDocument(TextLines);
  ExpectStops(*document, NextMarkerPos, {{0, 5, 1, 4}, {0, 18, 1, 4}, {1, 0, 1, 4}, {0, 0, 0, 2}, {1, 6, -1, 0}});
  ExpectStops(*document, PrevMarkerPos, {{1, 2, 0, 3}, {1, 4, 0, 3}, {0, 9, 0, 3}, {1, 6, -1, 0}});
}

TEST_F(ExpressionsTest, WordStopsInText) {
  const auto document = test::MakeDocument(TextLines);
  ExpectStops(*document, NextExpressionPos,
              {{0, 3, 0, 7},     // next word
               {0, 4, 0, 7},
               {0, 6, 0, 7},     // from a blank
               {0, 7, 0, 13},    // over a comma and two blanks
               {0, 13, 0, 18},   // the last word runs to the expression's end
               {0, 18, 1, 0},    // the text goes on: the next line's first word
               {0, 2, 1, 4},     // the opening marker finds its closing marker on a later line
               {1, 0, 1, 4},     // the closing marker after the last word
               {1, 4, 1, 4},     // and stays there
               {1, 5, -1, 0},    // a math blank: no partner
               {1, 6, -1, 0},
               {2, 0, -1, 0}});
  ExpectStops(*document, PrevExpressionPos,
              {{0, 13, 0, 7},    // previous word start
               {0, 15, 0, 13},
               {0, 7, 0, 3},
               {0, 4, 0, 3},
               {0, 3, 0, 3},     // the first word after the opening marker stops on itself
               {0, 18, 0, 13},   // at the line's end: the last word
               {0, 25, 0, 18},   // beyond it: the line's end first
               {1, 0, 0, 18},    // the text came from the line above: its end
               {1, 4, 1, 0},     // from the closing marker
               {1, 6, -1, 0},
               {2, 0, -1, 0}});  // the line above holds two expressions
}

TEST_F(ExpressionsTest, EmptyLinesAndOpenTextAtALineEnd) {
  // 0: "ab   (text runs on)   1: (empty)   2: cd" 1 "   3: ef"
  const auto document = test::MakeDocument({"\"ab", "", "cd\" 1 \"", "ef\""});
  ExpectStops(*document, NextExpressionPos,
              {{0, 1, 0, 3},    // the last word runs to the line's end
               {0, 3, 1, 0},    // an empty line is a stop
               {1, 0, 2, 0},    // the next line begins in text
               {2, 6, 3, 2},    // the opening marker at the line's end finds its closing marker
               {2, 7, 3, 0}});
  ExpectStops(*document, PrevExpressionPos,
              {{3, 0, 2, 7},    // the line above ends with an opening marker: just after it
               {3, 1, 3, 0},
               {1, 0, 0, 3},    // at an empty line's start: the text above
               {1, 2, 1, 0},    // beyond an empty line's end: its start
               {0, 1, 0, 1}});
}

}  // namespace
}  // namespace orlimo
