#include "model/ExpressionParser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/OrlimoMsg.h"
#include "errors/ErrorReport.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "support/TestSupport.h"
#include "text/Cp1252.h"

namespace orlimo {
namespace {

using test::FixturePath;

// A line from its markers (UTF-8 here, the code page in the line). The times-ten-to-the-power
// element and the matrix separators are never typed: "E", "&" and ";" become them.
std::unique_ptr<TOrlimoFormula> Line(const std::string& utf8) {
  std::unique_ptr<TOrlimoFormula> line = FormulaFromString(text::Utf8ToAnsi(utf8));
  for (int i = 0; i < line->Count(); ++i) {
    const TOrlimoElement* e = (*line)[i];
    if (e->Id != PlainCharId) continue;
    const int k = ElementDictionary.IndexOfMarker(e->Marker);
    if (k < 0) continue;
    line->DeleteElement(i);
    line->InsertElement(i, ElementDictionary[k]->Id);
  }
  return line;
}

// A tree in one line: each node's element name, its children in brackets.
std::string Render(const TOrlimoTree& tree, int index = 0) {
  const TOrlimoTreeNode& node = tree.Node(index);
  std::string out = node.Element ? text::AnsiToUtf8(node.Element->Name) : "?";
  if (node.Children.empty()) return out;
  out += "(";
  for (size_t i = 0; i < node.Children.size(); ++i) out += (i ? ", " : "") + Render(tree, node.Children[i]);
  return out + ")";
}

// The calculator's dictionary and messages, with every shown report recorded.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorMappingName("OrlimoTestMappedErr-" + std::to_string(::getpid()));
    InstallMessages(&Msg);
    LoadElementDictionaryFile(FixturePath("calc/dict.xml"), "en", "t");
    ASSERT_GE(ElementDictionary.IndexOfId(155), 0) << "fixture dictionary not loaded";
    SetErrorSink([this](const TErrorDisplay& d) { Reports.push_back(d.Text); });
  }
  void TearDown() override {
    SetErrorSink({});
    ClearElementDictionary();
    InstallMessages(nullptr);
    SetErrorMappingName({});
  }

  // The tree of a line, or "" when the parse fails.
  std::string Parse(const std::string& utf8) {
    const std::unique_ptr<TOrlimoFormula> line = Line(utf8);
    if (!Parser.Parse(line.get(), erShow)) return "";
    return Render(*Parser.Tree());
  }

  TOrlimoMsg Msg{FixturePath("calc/MESSAGES.DAT")};
  TOrlimoParser Parser;
  std::vector<std::string> Reports;
};

const std::string Syntax = "The formula is not correctly written";

struct TCase {
  const char* Input;
  const char* Tree;  // "" when the parse fails
  std::vector<std::string> Reports = {};
};

TEST_F(ParserTest, BuildsTheTreeOfALine) {
  const TCase cases[] = {
      // Priorities, and chains of one operator as one node.
      {"2+3*4", "plus(2, times(3, 4))"},
      {"a=b=c", "equals(a, b, c)"},
      {"2*x*y", "times(2, x, y)"},
      {"2x·y", "invisible time(2, x, y)"},
      {"a=b+c<x", "equals(a, less than(plus(b, c), x))"},
      {"1,234.5", "1234.5"},
      {"2 + 3", "plus(2, 3)"},
      // Subtraction: mixed signs become a sum of negated terms, within each side of a relation.
      {"a-b", "minus(a, b)"},
      {"a-b-c", "plus(a, minus(b), minus(c))"},
      {"a-b·c-d", "plus(a, minus(dot(b, c)), minus(d))"},
      {"a+b-c", "plus(a, b, minus(c))"},
      {"a-b=c-d", "equals(minus(a, b), minus(c, d))"},
      {"a=-b-c", "equals(a, plus(minus(b), minus(c)))"},
      // Missing operands.
      {"-x", "minus(x)"},
      {"x-", "minus(x, null)"},
      {"=5", "equals(null, 5)"},
      {"¬x", "not(x)"},
      // Invisible multiplication.
      {"2x", "invisible time(2, x)"},
      {"2(x+1)", "invisible time(2, parenthesis(plus(x, 1)))"},
      {"2%p", "invisible time(2, pi)"},
      // Functions take a quotient into their argument unless it is bracketed.
      {"sin x/2", "sin(divided by(x, 2))"},
      {"sin(x)/2", "divided by(sin(parenthesis(x)), 2)"},
      {"sin30°", "sin(degree(30))"},
      {"logb2@8/2", "log to a base(2, divided by(8, 2))"},
      {"2E-3", "times ten to the power(2, minus(3))"},
      // Structures give their parts as operands.
      {"«1|x»", "fraction(1, x)"},
      {"#8¥", "root(8)"},
      {"#3¦8¥", "root(3, 8)"},
      {"x^2'", "power(x, 2)"},
      {"3!", "factorial(3)"},
      {"©1&2;3&4®", "matrix(column separator(1, 2), column separator(3, 4))"},
      // Text is one operand; a line mixing text and mathematics is reported but analysed.
      {"x\"ab\"", "invisible time(x, txtData)", {Syntax}},
  };
  for (const TCase& c : cases) {
    Reports.clear();
    EXPECT_EQ(Parse(c.Input), c.Tree) << c.Input;
    EXPECT_EQ(Reports, c.Reports) << c.Input;
  }
}

TEST_F(ParserTest, RejectsFaultyLines) {
  const TCase cases[] = {
      {"*5", "", {Syntax + " : Left operand missing element times"}},
      {"x*", "", {Syntax + " : Right operand missing element times"}},
      {"logb2@", "", {Syntax + " : Right operand missing element open log to a base"}},
      {"(x", "", {Syntax + " : Closing marker missing element open parenthesis"}},
      {"x)", "", {Syntax + " : Opening marker missing element close parenthesis"}},
      {"«1»", "", {Syntax + " : Separator missing element open fraction"}},
      {"2(«1»)", "", {Syntax + " : Separator missing element open fraction"}},
      // Two operands side by side with blanks between.
      {"2 3", "", {Syntax}},
      {"x y", "", {Syntax}},
      // Empty operands fail without a report.
      {"()", ""},
      {"a++b", ""},
      {"a+b-", ""},
  };
  for (const TCase& c : cases) {
    Reports.clear();
    EXPECT_EQ(Parse(c.Input), c.Tree) << c.Input;
    EXPECT_EQ(Reports, c.Reports) << c.Input;
  }
}

TEST_F(ParserTest, ANumberKeepsItsMarkerAndDropsThousandsCommasFromItsName) {
  ASSERT_EQ(Parse("1,234.5"), "1234.5");
  const TOrlimoElement& number = *Parser.Tree()->Node(0).Element;
  EXPECT_EQ(number.Id, ids::Number);
  EXPECT_EQ(number.Marker, "1,234.5");
  EXPECT_EQ(number.Category, catSymbol);
}

TEST_F(ParserTest, KeepsTheOldTreeOnlyWhenThePreparationFails) {
  ASSERT_EQ(Parse("2+3"), "plus(2, 3)");
  EXPECT_EQ(Parse("2 3"), "");
  ASSERT_NE(Parser.Tree(), nullptr);
  EXPECT_EQ(Render(*Parser.Tree()), "plus(2, 3)");

  EXPECT_EQ(Parse("*5"), "");
  EXPECT_EQ(Parser.Tree(), nullptr);
  EXPECT_EQ(Parser.GetTree(), nullptr);

  TOrlimoFormula empty;
  EXPECT_FALSE(Parser.Parse(&empty, erShow));
  EXPECT_FALSE(Parser.Parse(nullptr, erShow));
}

TEST_F(ParserTest, HandsOutAClone) {
  ASSERT_EQ(Parse("2x"), "invisible time(2, x)");
  const std::unique_ptr<TOrlimoTree> clone = Parser.GetTree();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.get(), Parser.Tree());
  EXPECT_EQ(Render(*clone), "invisible time(2, x)");
}

TEST_F(ParserTest, TheLineIsNotChanged) {
  const std::unique_ptr<TOrlimoFormula> line = Line("a - b - c");
  const std::string before = line->GetText(0);
  ASSERT_TRUE(Parser.Parse(line.get(), erShow));
  EXPECT_EQ(line->GetText(0), before);
}

TEST_F(ParserTest, BlocksReportOperatorAndOperands) {
  TExpressionBlocks blocks;
  EXPECT_EQ(blocks.OperandCount(), -1);
  EXPECT_EQ(blocks.GetOperator(), nullptr);
  ASSERT_TRUE(blocks.Analyze(*Line("x+«1|2»"), erShow));
  EXPECT_EQ(blocks.GetOperator()->Id, 53);
  ASSERT_EQ(blocks.OperandCount(), 2);
  EXPECT_EQ(blocks.GetOperand(0)->GetText(0), "x");
  EXPECT_EQ(text::AnsiToUtf8(blocks.GetOperand(1)->GetText(0)), "«1|2»");
  EXPECT_EQ(blocks.GetOperand(2), nullptr);
  EXPECT_EQ(blocks.GetOperand(-1), nullptr);
}

// Nesting deeper than any stack would allow for recursion.
TEST_F(ParserTest, DeepNestingCompletes) {
  constexpr int depth = 5000;
  const std::unique_ptr<TOrlimoFormula> line =
      Line(std::string(depth, '(') + "1-(x" + std::string(depth + 1, ')'));
  ASSERT_TRUE(Parser.Parse(line.get(), erShow));
  const TOrlimoTree& tree = *Parser.Tree();
  int index = tree.Root();
  for (int level = 0; level < depth; ++level) {
    ASSERT_EQ(tree.Node(index).Element->Id, 50) << "level " << level;
    ASSERT_EQ(tree.Node(index).Children.size(), 1u);
    index = tree.Node(index).Children[0];
  }
  EXPECT_EQ(Render(tree, index), "minus(1, parenthesis(x))");
  EXPECT_NE(Parser.GetTree(), nullptr);
}

}  // namespace
}  // namespace orlimo
