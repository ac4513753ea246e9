// The structure of a line: partners, the enclosing marker, nesting levels, text or math.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/FormulaTestSupport.h"
#include "model/OrlimoFormula.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::MakeLine;

class FormulaStructureTest : public test::ModelTest {};

struct PartnerCase {
  std::string Line;
  int Index;
  bool Backward;
  int Expected;
};

TEST_F(FormulaStructureTest, PartnerOfEachMarkerKind) {
  const std::vector<PartnerCase> cases = {
      // fraction { | }: opening -> separator -> closing and back
      {"{a|b}", 0, false, 2}, {"{a|b}", 2, true, 0}, {"{a|b}", 2, false, 4}, {"{a|b}", 4, true, 2},
      {"{a|b}", 0, true, -1},  // an opening marker has no backward partner
      {"{a|b}", 4, false, -1},
      {"{a|b}", 1, false, -1},  // not a structure marker
      {"{a}", 0, false, 2},     // forward, a closing marker always ends the search
      {"{a}", 2, true, -1},     // backward the separator is required
      {"[a]", 2, true, 0},      // unless it may be left out
      {"[a]", 0, false, 2},
      // nesting of the same element
      {"{{a|b}|c}", 0, false, 6}, {"{{a|b}|c}", 8, true, 6}, {"{{a|b}|c}", 6, true, 0},
      {"(a(b)c)", 0, false, 6}, {"(a(b)c)", 6, true, 0}, {"(a(b)c)", 4, true, 2},
      // integral $ _ ` ~
      {"$a_b`c~", 0, false, 2}, {"$a_b`c~", 2, false, 4}, {"$a_b`c~", 4, false, 6},
      {"$a_b`c~", 6, true, 4}, {"$a_b`c~", 4, true, 2}, {"$a_b`c~", 2, true, 0},
      // a text section of another element ends the search
      {"(a\"x\"b)", 0, false, -1}, {"(a\"x\"b)", 6, true, -1},
      {"\"ab\"", 0, false, 3}, {"\"ab\"", 3, true, 0},
  };
  for (const PartnerCase& c : cases) {
    auto line = MakeLine(c.Line);
    EXPECT_EQ(line->FindPartner(c.Index, c.Backward), c.Expected)
        << c.Line << " index " << c.Index << (c.Backward ? " backward" : " forward");
  }
}

TEST_F(FormulaStructureTest, PartnerOfAMarkerNotInTheLine) {
  const TOrlimoElement& open = *ElementDictionary[ElementDictionary.IndexOfId(101)];
  const TOrlimoElement& close = *ElementDictionary[ElementDictionary.IndexOfId(MakeElementId(101, mkClose))];
  auto line = MakeLine("a|b}");
  // The walk starts at the index itself.
  EXPECT_EQ(line->FindPartner(1, false, &open), 1);
  EXPECT_EQ(line->FindPartner(0, false, &open), 1);
  EXPECT_EQ(line->FindPartner(2, true, &close), 1);
  const TOrlimoElement* plain = line->GetElement(0);
  EXPECT_EQ(line->FindPartner(0, false, plain), -1);
}

struct EnclosingCase {
  std::string Line;
  int Index;
  int Expected;
};

TEST_F(FormulaStructureTest, EnclosingMarkerPassesClosedStructures) {
  const std::vector<EnclosingCase> cases = {
      {"{a|b", 4, 2},   {"{a|b", 2, 0},   {"{a|b", 0, -1},  {"{a|b", 99, 2}, {"{a|b", -1, 2},
      {"({a}", 4, 0},   {"{a}", 3, -1},   {"(a)", 2, 0},    {"((a)(b)", 7, 0},
      {"(a+b", 4, 0},                      // operators are passed over
      {"<mat>a<col>b", 4, 2},             // matrix separators count
      {"a<end>b", 3, 1},                  // and the expression end
      {"a)", 2, -1},                      // a closing marker without its opening marker
      {"(\"a\"", 4, 0},                   // a closed text section is a closed structure
      {"\"ab", 3, 0},
  };
  for (const EnclosingCase& c : cases) {
    auto line = MakeLine(c.Line);
    EXPECT_EQ(line->EnclosingMarker(c.Index), c.Expected) << c.Line << " index " << c.Index;
  }
}

struct LevelCase {
  std::string Line;
  std::vector<int> Levels;
  bool Balanced;
};

TEST_F(FormulaStructureTest, LevelsCountFromTheInside) {
  const std::vector<LevelCase> cases = {
      {"1(1)", {1, 1, 0, 1}, true},
      {"1(1", {1, 1, 0}, false},
      {"{a|b}", {1, 0, 1, 0, 1}, true},
      {"(1(2))", {2, 1, 1, 0, 1, 2}, true},
      {"\"ab\"(1)", {1, 1, 1, 1, 1, 0, 1}, true},  // text items stand at the top
      {"1^2", {0, 0, 0}, true},                      // an unclosed power opens nothing
      {"1^2'", {1, 1, 0, 1}, true},
      {"a)", {0, 1}, false},
      {"", {}, true},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.Line);
    auto line = MakeLine(c.Line);
    EXPECT_EQ(line->ComputeLevels(), c.Balanced);
    EXPECT_EQ(line->Balanced, c.Balanced);
    std::vector<int> levels;
    for (const TOrlimoElement* e : line->Elements()) levels.push_back(e->NestingLevel);
    EXPECT_EQ(levels, c.Levels);
  }
}

TEST_F(FormulaStructureTest, FindLevelMovesWithinALevel) {
  auto line = MakeLine("1(1)+(2)");  // levels 1 1 0 1 1 1 0 1
  line->ComputeLevels();
  EXPECT_EQ(line->MaxLevel, 1);
  EXPECT_EQ(line->FindLevel(2, 0, false), 6);
  EXPECT_EQ(line->FindLevel(6, 0, true), 2);
  EXPECT_EQ(line->FindLevel(0, 1, false), 1);
  EXPECT_EQ(line->FindLevel(2, 7, false), 2);   // none: stays
  EXPECT_EQ(line->FindLevel(-1, 0, false), -1);  // invalid start: stays
  EXPECT_EQ(line->FindLevel(8, 0, true), 8);
}

struct ClassCase {
  std::string Line;
  int First;
  int End;
  int Expected;
};

TEST_F(FormulaStructureTest, RangeIsTextOrMath) {
  const std::vector<ClassCase> cases = {
      // a " b c " d
      {"a\"bc\"d", 0, 6, 1},    // math holding text
      {"a\"bc\"d", 2, 4, 2},    // all text
      {"a\"bc\"d", 0, 1, 0},    // all math
      {"a\"bc\"d", 0, 3, -1},   // from math into text
      {"a\"bc\"d", 0, 2, -1},   // ending on the opening marker
      {"a\"bc\"d", 2, 6, -2},   // from text into math
      {"a\"bc\"d", 4, 6, -2},   // starting on the closing marker
      {"a\"bc\"d", 1, 5, 1},    // a whole section
      {"a\"bc\"d", 3, 3, -3},   // empty
      {"a\"bc\"d", 5, 2, -3},
      {"a\"bc\"d", -5, 99, 1},  // clipped to the line
      {"a\"bc\"d", 0, -1, 1},
      {"a\"\"b", 1, 3, 1},      // an empty section
      // " a b " x " c d "
      {"\"ab\"x\"cd\"", 1, 8, 3},  // text holding math
      {"\"ab\"x\"cd\"", 3, 6, 3},
      {"\"a\"\"b\"", 2, 4, 3},     // between two sections
      {"\"a\"\"b\"", 1, 2, 2},
  };
  for (const ClassCase& c : cases) {
    auto line = MakeLine(c.Line);
    EXPECT_EQ(line->ClassifyRange(c.First, c.End), c.Expected) << c.Line << " [" << c.First << ", " << c.End << ")";
  }
}

}  // namespace
}  // namespace orlimo
