// An expression read level by level: the reduced and blank views at each level, and the
// caret following the same element through keys, levels and views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FormulaTestSupport.h"
#include "model/StructureExplorer.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::MakeLine;

class StructureExplorerTest : public test::ModelTest {};

struct TViewCase {
  const char* Line;
  int Level;
  const char* Reduced;
  const char* Blank;
};

TEST_F(StructureExplorerTest, ViewsHideWhatLiesDeeperThanTheShownLevel) {
  const std::vector<TViewCase> cases = {
      // levels of "{1|2}+(1(2))": 2 1 2 1 2 2 2 1 1 0 1 2
      {"{1|2}+(1(2))", 0, "{1|2}+(1(2))", "{1|2}+(1(2))"},
      {"{1|2}+(1(2))", 1, "{1|2}+(1())", "{1|2}+(1( ))"},
      {"{1|2}+(1(2))", 2, "{|}+()", "{ | }+(    )"},
      // a marker of three characters becomes three blanks
      {"(<sin>(1))", 2, "()", "(      )"},
      {"(<sin>(1))", 1, "(sin())", "(sin( ))"},
      // text stays at the top level
      {"\"ab\"+(1)", 1, "\"ab\"+()", "\"ab\"+( )"},
      {"1+2", 0, "1+2", "1+2"},
  };
  for (const TViewCase& c : cases) {
    SCOPED_TRACE(std::string(c.Line) + " at level " + std::to_string(c.Level));
    auto source = MakeLine(c.Line);
    TStructureExplorer explorer;
    ASSERT_TRUE(explorer.SetExpression(*source));
    explorer.SetShownLevel(c.Level);
    EXPECT_EQ(explorer.ReducedView().GetText(0), c.Reduced);
    EXPECT_EQ(explorer.BlankView().GetText(0), c.Blank);
    EXPECT_TRUE(test::LineIsConsistent(explorer.BlankView()));
    EXPECT_EQ(explorer.Text(), c.Reduced);
    explorer.SetBlank(true);
    EXPECT_EQ(explorer.Text(), c.Blank);
  }
}

// The views hold the source's own elements, one share more each; the blanks are their own.
TEST_F(StructureExplorerTest, ViewsShareTheShownElementsWithTheSource) {
  auto source = MakeLine("(1(2))");
  {
    TStructureExplorer explorer;
    ASSERT_TRUE(explorer.SetExpression(*source));
    explorer.SetShownLevel(1);
    EXPECT_EQ(explorer.ReducedView()[0], (*source)[0]);
    EXPECT_EQ((*source)[0]->ShareCount, 2);
    EXPECT_EQ((*source)[3]->ShareCount, 0);  // hidden: in neither view
    EXPECT_NE(explorer.BlankView()[3], (*source)[3]);
  }
  EXPECT_EQ((*source)[0]->ShareCount, 0);
}

TEST_F(StructureExplorerTest, AnUnbalancedExpressionIsRefused) {
  auto open = MakeLine("(1(2)");
  auto balanced = MakeLine("(1)");
  TStructureExplorer explorer;
  EXPECT_FALSE(explorer.SetExpression(*open));
  EXPECT_EQ(explorer.SourceFormula(), nullptr);
  EXPECT_EQ(explorer.Text(), "");
  ASSERT_TRUE(explorer.SetExpression(*balanced));
  EXPECT_FALSE(explorer.SetExpression(*open));
  EXPECT_EQ(explorer.SourceFormula(), balanced.get());  // the last one stays
}

// A level deeper than a new expression goes one below its top; never below 0.
TEST_F(StructureExplorerTest, ANewExpressionBringsTheLevelWithinIt) {
  const struct {
    const char* Line;
    int Before;
    int After;
  } cases[] = {{"(1(2))", 5, 1}, {"(1(2))", 2, 2}, {"(1)", 3, 0}, {"1+2", 1, 0}};
  for (const auto& c : cases) {
    auto source = MakeLine(c.Line);
    TStructureExplorer explorer;
    explorer.SetShownLevel(c.Before);
    ASSERT_TRUE(explorer.SetExpression(*source));
    EXPECT_EQ(explorer.ShownLevel(), c.After) << c.Line << " from " << c.Before;
  }
}

enum class TStep { Less, More, Left, Right, Switch, Click3, ClickFar };

struct TWalkStep {
  TStep Step;
  bool Done;  // false: refused (the window beeps)
  const char* Text;
  int Caret;
  int SourceColumn;
};

// One walk through "{1|2}+(1(2))" (columns 0..11), opened on the inner "2" as the document
// window opens it: level 1, caret after the element before column 9.
TEST_F(StructureExplorerTest, TheCaretFollowsTheSameElementThroughLevelsAndViews) {
  auto source = MakeLine("{1|2}+(1(2))");
  TStructureExplorer explorer;
  explorer.SetShownLevel(1);
  ASSERT_TRUE(explorer.SetExpression(*source));
  explorer.PlaceAtSourceColumn(9);
  ASSERT_EQ(explorer.Text(), "{1|2}+(1())");
  ASSERT_EQ(explorer.Caret(), 9);
  const std::vector<TWalkStep> walk = {
      // the inner ")" is hidden at level 2: after the nearest earlier element shown, "("
      {TStep::Less, true, "{|}+()", 5, 11},
      {TStep::Less, false, "{|}+()", 5, 11},  // the top level
      {TStep::More, true, "{1|2}+(1())", 7, 7},  // after the same "("
      {TStep::More, false, "{1|2}+(1())", 7, 7},  // level 1 is the deepest shown
      {TStep::Right, true, "{1|2}+(1())", 8, 8},
      {TStep::Right, true, "{1|2}+(1())", 9, 10},
      {TStep::Switch, true, "{1|2}+(1( ))", 9, 9},
      {TStep::Right, true, "{1|2}+(1( ))", 10, 10},  // over one blank
      {TStep::Switch, true, "{1|2}+(1())", 9, 10},  // the blank hid "2": after the "(" before it
      {TStep::Left, true, "{1|2}+(1())", 8, 8},
      {TStep::Click3, true, "{1|2}+(1())", 3, 3},
      {TStep::Left, true, "{1|2}+(1())", 2, 2},
      {TStep::Less, true, "{|}+()", 1, 2},  // "|" stays shown
      {TStep::ClickFar, true, "{|}+()", 6, 12},
      {TStep::Right, true, "{|}+()", 6, 12},  // nothing after the end
      {TStep::Switch, true, "{ | }+(    )", 12, 12},
      {TStep::More, true, "{1|2}+(1( ))", 12, 12},  // the blank view keeps its column
      {TStep::Less, true, "{ | }+(    )", 12, 12},
  };
  for (size_t i = 0; i < walk.size(); ++i) {
    const TWalkStep& s = walk[i];
    SCOPED_TRACE("step " + std::to_string(i));
    bool done = true;
    switch (s.Step) {
      case TStep::Less: done = explorer.ShowLess(); break;
      case TStep::More: done = explorer.ShowMore(); break;
      case TStep::Left: explorer.StepLeft(); break;
      case TStep::Right: explorer.StepRight(); break;
      case TStep::Switch: explorer.SwitchView(); break;
      case TStep::Click3: explorer.ClickAt(3); break;
      case TStep::ClickFar: explorer.ClickAt(40); break;
    }
    EXPECT_EQ(done, s.Done);
    EXPECT_EQ(explorer.Text(), s.Text);
    EXPECT_EQ(explorer.Caret(), s.Caret);
    EXPECT_EQ(explorer.SourceColumn(), s.SourceColumn);
  }
}

// Left and Right step over whole markers; a click inside one goes to its start.
TEST_F(StructureExplorerTest, KeysAndClicksStopAtElementBoundaries) {
  auto source = MakeLine("(<sin>(1))");
  TStructureExplorer explorer;
  ASSERT_TRUE(explorer.SetExpression(*source));
  explorer.SetShownLevel(1);
  std::vector<int> stops;
  for (int i = 0; i < 5; ++i) {
    explorer.StepRight();
    stops.push_back(explorer.Caret());
  }
  EXPECT_EQ(stops, (std::vector<int>{1, 4, 5, 6, 7}));
  stops.clear();
  for (int i = 0; i < 6; ++i) {
    explorer.StepLeft();
    stops.push_back(explorer.Caret());
  }
  EXPECT_EQ(stops, (std::vector<int>{6, 5, 4, 1, 0, 0}));
  explorer.ClickAt(2);
  EXPECT_EQ(explorer.Caret(), 1);
  // Opening on the document's caret: after the element before that column.
  explorer.PlaceAtSourceColumn(5);
  EXPECT_EQ(explorer.Caret(), 5);
  explorer.PlaceAtSourceColumn(6);  // after the hidden "1": after the "(" before it
  EXPECT_EQ(explorer.Caret(), 5);
  explorer.PlaceAtSourceColumn(99);
  EXPECT_EQ(explorer.Caret(), 7);
}

}  // namespace
}  // namespace orlimo
