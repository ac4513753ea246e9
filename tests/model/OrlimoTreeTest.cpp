// The formula tree: growth, selections, the child walk, and who owns which formula and
// element objects (each element freed exactly once, after its last owner).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/OrlimoTree.h"

namespace orlimo {
namespace {

class OrlimoTreeTest : public ::testing::Test {
 protected:
  // A new element that counts its destruction under its marker.
  TOrlimoElement* NewElement(int32_t id, const std::string& marker) {
    auto* element = new TOrlimoElement;
    element->Id = id;
    element->Marker = marker;
    element->Name = marker;
    element->OnDestroy = [this](TOrlimoElement* e) { ++Destroyed[e->Marker]; };
    return element;
  }

  // A line of one-character elements, one per character of text.
  std::unique_ptr<TOrlimoFormula> Line(const std::string& text) {
    auto line = std::make_unique<TOrlimoFormula>();
    for (char ch : text) line->Append(NewElement(ch, std::string(1, ch)));
    return line;
  }

  // The root with children A (with child A1) and B; returns the indexes by name.
  std::map<std::string, int> BuildSample(TOrlimoTree& tree) {
    auto a = Line("A"), b = Line("B"), a1 = Line("a");
    tree.AddChild(a.get());
    tree.AddChild(b.get());
    const std::map<std::string, int> index{{"root", 0}, {"A", 1}, {"B", 2}, {"A1", 3}};
    tree.BeginChildren();
    tree.NextChild();
    tree.AddChild(a1.get());
    tree.GoToRoot();
    return index;
  }

  // The indexes NextSelected visits until it returns false.
  static std::vector<int> Drain(TOrlimoTree& tree) {
    std::vector<int> visited;
    while (tree.NextSelected()) visited.push_back(tree.Current());
    return visited;
  }

  std::map<std::string, int> Destroyed;
};

// --- Construction and growth -----------------------------------------------------------

TEST_F(OrlimoTreeTest, NewTreeHoldsOnlyItsCurrentRoot) {
  TOrlimoTree tree;
  EXPECT_EQ(tree.Capacity(), 30);
  EXPECT_EQ(tree.LastIndex(), 0);
  EXPECT_EQ(tree.Root(), 0);
  EXPECT_EQ(tree.Current(), 0);
  EXPECT_EQ(tree.Mark(), 0);
  const TOrlimoTreeNode& root = tree.Node(0);
  EXPECT_EQ(root.Level, 0);
  EXPECT_EQ(root.Parent, -1);
  EXPECT_EQ(root.Formula, nullptr);
  EXPECT_EQ(root.Element, nullptr);
  EXPECT_EQ(root.Value, 0);
  EXPECT_TRUE(root.Children.empty());
  EXPECT_EQ(tree.ChildCount(), 0);
  EXPECT_EQ(tree.GetFormula(), nullptr);
  EXPECT_FALSE(tree.NextSelected());  // nothing selected yet
}

TEST_F(OrlimoTreeTest, CapacityGrowsByThirtyKeepingIndexes) {
  TOrlimoTree tree;
  auto line = Line("x");
  for (int expected = 1; expected <= 61; ++expected) {
    ASSERT_EQ(tree.AddNode(line.get(), expected, expected - 1), expected);
    // The 31st node (index 30) takes the capacity to 60, the 61st to 90.
    EXPECT_EQ(tree.Capacity(), 30 * (expected / 30 + 1)) << "after node " << expected;
  }
  EXPECT_EQ(tree.LastIndex(), 61);
  for (int i = 1; i <= 61; ++i) {
    EXPECT_EQ(tree.Node(i).Level, i);
    EXPECT_EQ(tree.Node(i).Parent, i - 1);
    ASSERT_NE(tree.Node(i).Formula, nullptr);
    EXPECT_EQ(tree.Node(i).Formula->GetElement(0), line->GetElement(0));
  }
  // AddNode does not make the node a child; entries past the last are empty.
  EXPECT_TRUE(tree.Node(0).Children.empty());
  EXPECT_EQ(tree.Node(62).Formula, nullptr);
  EXPECT_EQ(tree.Node(89).Level, 0);
  EXPECT_EQ(line->GetElement(0)->ShareCount, 61);
  EXPECT_THROW(tree.Node(90), std::out_of_range);
}

TEST_F(OrlimoTreeTest, AddChildLinksWithoutMovingCurrent) {
  TOrlimoTree tree;
  const auto index = BuildSample(tree);
  EXPECT_EQ(tree.Node(index.at("A1")).Level, 2);
  EXPECT_EQ(tree.Node(index.at("A1")).Parent, index.at("A"));
  EXPECT_EQ(tree.Node(0).Children, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(tree.ChildCount(), 2);
  auto a = Line("A");
  EXPECT_TRUE(tree.AddChild(a.get()));
  EXPECT_EQ(tree.Current(), 0);
  EXPECT_EQ(tree.ChildCount(), 3);
}

// --- Selections ------------------------------------------------------------------------

TEST_F(OrlimoTreeTest, SelectLevelIsBreadthFirst) {
  TOrlimoTree tree;
  BuildSample(tree);
  const struct {
    int level;
    std::vector<int> nodes;
  } cases[] = {
      {-1, {0, 1, 2, 3}}, {0, {0}}, {1, {1, 2}}, {2, {3}}, {3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    tree.GoToRoot();
    EXPECT_EQ(tree.SelectLevel(c.level), !c.nodes.empty());
    EXPECT_EQ(tree.Selection().size(), 30u);  // sized to the capacity, padded with -1
    EXPECT_EQ(Drain(tree), c.nodes);
    EXPECT_FALSE(tree.NextSelected());  // stays exhausted
  }
}

TEST_F(OrlimoTreeTest, SelectLevelOnChildlessRootFindsNothing) {
  TOrlimoTree tree;
  EXPECT_FALSE(tree.SelectLevel(1));
  EXPECT_FALSE(tree.NextSelected());
  EXPECT_EQ(tree.Current(), 0);
}

TEST_F(OrlimoTreeTest, PostOrderPutsChildrenFirstAndRootLast) {
  TOrlimoTree tree;
  const auto index = BuildSample(tree);
  tree.SelectPostOrder();
  EXPECT_EQ(Drain(tree),
            (std::vector<int>{index.at("A1"), index.at("A"), index.at("B"), index.at("root")}));
}

TEST_F(OrlimoTreeTest, PostOrderOnDeepChainNeedsNoDeepStack) {
  TOrlimoTree tree;
  constexpr int depth = 20000;
  for (int i = 0; i < depth; ++i) {
    tree.AddChild(nullptr);
    tree.BeginChildren();
    tree.NextChild();
  }
  tree.SelectPostOrder();
  const std::vector<int> visited = Drain(tree);
  ASSERT_EQ(visited.size(), static_cast<size_t>(depth + 1));
  EXPECT_EQ(visited.front(), depth);
  EXPECT_EQ(visited.back(), 0);
}

// The parser's pattern: children added while a level is walked turn up at the next level.
TEST_F(OrlimoTreeTest, LevelsGrowAsTheyAreWalked) {
  TOrlimoTree tree;
  auto operand = Line("x");
  std::vector<int> perLevel;
  for (int level = 0; tree.SelectLevel(level); ++level) {
    int selected = 0;
    while (tree.NextSelected()) {
      ++selected;
      if (level < 3) {
        const int current = tree.Current();
        tree.AddChild(operand.get());
        tree.AddChild(operand.get());
        EXPECT_EQ(tree.Current(), current);
      }
    }
    perLevel.push_back(selected);
  }
  EXPECT_EQ(perLevel, (std::vector<int>{1, 2, 4, 8}));
  EXPECT_EQ(tree.LastIndex(), 14);
}

// --- The child walk --------------------------------------------------------------------

TEST_F(OrlimoTreeTest, NextChildWithoutChildrenKeepsCurrent) {
  TOrlimoTree tree;
  BuildSample(tree);
  tree.BeginChildren();
  tree.NextChild();
  tree.NextChild();  // B, a leaf
  ASSERT_EQ(tree.Current(), 2);
  tree.BeginChildren();
  EXPECT_FALSE(tree.NextChild());
  EXPECT_EQ(tree.Current(), 2);
}

TEST_F(OrlimoTreeTest, ChildWalkRunsOnItsOwnCopy) {
  TOrlimoTree tree;
  BuildSample(tree);
  tree.BeginChildren();
  auto extra = Line("C");
  tree.AddChild(extra.get());  // after BeginChildren: not walked
  std::vector<int> walked;
  while (tree.NextChild()) {
    walked.push_back(tree.Current());
    tree.GoToRoot();  // moving Current does not disturb the walk
  }
  EXPECT_EQ(walked, (std::vector<int>{1, 2}));
  EXPECT_EQ(tree.Current(), 0);  // exhausted: left where it was
}

// The calculator's pattern: post-order, operands by the child walk, back by the mark.
TEST_F(OrlimoTreeTest, ValuesFlowUpInPostOrder) {
  TOrlimoTree tree;
  BuildSample(tree);  // root = A + B, A = -A1
  const std::map<int, TExtended> leaves{{2, 2.5L}, {3, 4.0L}};
  tree.SelectPostOrder();
  while (tree.NextSelected()) {
    const int node = tree.Current();
    if (tree.ChildCount() == 0) {
      tree.SetValue(leaves.at(node));
      continue;
    }
    TExtended sum = 0;
    tree.SetMark();
    tree.BeginChildren();
    while (tree.NextChild()) sum += tree.GetValue();
    tree.GoToMark();
    ASSERT_EQ(tree.Current(), node);
    tree.SetValue(node == 1 ? -sum : sum);
  }
  tree.GoToRoot();
  EXPECT_EQ(tree.GetValue(), -1.5L);
}

// --- Formulas and elements -------------------------------------------------------------

TEST_F(OrlimoTreeTest, FormulasShareElementsAndHandOutNewOnes) {
  auto line = Line("1+2");
  TOrlimoElement* plus = line->GetElement(1);
  {
    TOrlimoTree tree;
    tree.SetFormula(line.get());
    const TOrlimoFormula* stored = tree.Node(0).Formula.get();
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, line.get());
    EXPECT_EQ(stored->Elements(), line->Elements());
    EXPECT_EQ(plus->ShareCount, 1);

    auto handed = tree.GetFormula();
    ASSERT_NE(handed, nullptr);
    EXPECT_NE(handed.get(), stored);
    EXPECT_EQ(handed->Elements(), line->Elements());
    EXPECT_EQ(plus->ShareCount, 2);
    handed.reset();
    EXPECT_EQ(plus->ShareCount, 1);

    // Storing the node's own formula again must not read a released one.
    tree.SetFormula(tree.Node(0).Formula.get());
    EXPECT_EQ(tree.Node(0).Formula->GetText(), "1+2");
    EXPECT_EQ(plus->ShareCount, 1);

    tree.SetFormula(nullptr);
    EXPECT_EQ(tree.Node(0).Formula, nullptr);
    EXPECT_EQ(plus->ShareCount, 0);
    tree.SetFormula(line.get());
  }
  EXPECT_EQ(plus->ShareCount, 0);
  EXPECT_TRUE(Destroyed.empty());
}

TEST_F(OrlimoTreeTest, ElementsAreStoredAndHandedOutAsCopies) {
  TOrlimoTree tree;
  EXPECT_EQ(tree.GetNodeElement(), nullptr);
  EXPECT_EQ(tree.CopyNodeElement(), nullptr);

  std::unique_ptr<TOrlimoElement> plus(NewElement(43, "+"));
  tree.SetElement(plus.get());
  TOrlimoElement* own = tree.GetNodeElement();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, plus.get());
  EXPECT_EQ(tree.GetNodeElement(), own);  // the same object every time
  EXPECT_EQ(own->Id, 43);
  EXPECT_EQ(own->Marker, "+");
  EXPECT_EQ(plus->ShareCount, 0);

  auto copy = tree.CopyNodeElement();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), own);
  EXPECT_EQ(copy->Id, 43);
  copy->Name = "changed";
  copy.reset();
  EXPECT_EQ(tree.GetNodeElement()->Name, "+");

  // A replacement releases the previous copy.
  own->OnDestroy = [this](TOrlimoElement*) { ++Destroyed["own"]; };
  tree.SetElement(own);  // its own element again: copied before the old one goes
  EXPECT_EQ(Destroyed["own"], 1);
  EXPECT_EQ(tree.GetNodeElement()->Marker, "+");
  tree.SetElement(nullptr);
  EXPECT_EQ(tree.GetNodeElement(), nullptr);
  EXPECT_EQ(Destroyed["+"], 0);  // the caller's element is untouched
}

// Each element object is freed exactly once, by whichever owner lets go last.
TEST_F(OrlimoTreeTest, SharedElementsFreedOnceWhateverTheOrder) {
  enum Owner { Source, Tree, Clone };
  const std::vector<std::vector<Owner>> orders = {
      {Source, Tree, Clone}, {Source, Clone, Tree}, {Tree, Source, Clone},
      {Tree, Clone, Source}, {Clone, Source, Tree}, {Clone, Tree, Source},
  };
  for (const auto& order : orders) {
    Destroyed.clear();
    auto source = Line("ab");
    auto tree = std::make_unique<TOrlimoTree>();
    tree->SetFormula(source.get());
    tree->AddChild(source.get());
    auto clone = tree->Clone();
    EXPECT_EQ(source->GetElement(0)->ShareCount, 4);
    for (size_t step = 0; step < order.size(); ++step) {
      switch (order[step]) {
        case Source: source.reset(); break;
        case Tree: tree.reset(); break;
        case Clone: clone.reset(); break;
      }
      const int expected = step + 1 == order.size() ? 1 : 0;
      EXPECT_EQ(Destroyed["a"], expected) << "order " << order[0] << order[1] << order[2];
      EXPECT_EQ(Destroyed["b"], expected);
    }
  }
}

// --- Clone -----------------------------------------------------------------------------

TEST_F(OrlimoTreeTest, CloneCopiesStructureAndStartsAtRoot) {
  TOrlimoTree tree;
  const auto index = BuildSample(tree);
  for (int i = 0; i < 30; ++i) tree.AddNode(nullptr, 9, 0);  // capacity 60
  tree.SetValue(7.25L);
  tree.BeginChildren();
  tree.NextChild();
  tree.SetMark();

  auto clone = tree.Clone();
  EXPECT_EQ(clone->Capacity(), 60);
  EXPECT_EQ(clone->LastIndex(), tree.LastIndex());
  EXPECT_EQ(clone->Root(), 0);
  EXPECT_EQ(clone->Current(), 0);
  EXPECT_EQ(clone->Mark(), -1);
  EXPECT_EQ(clone->GetValue(), 7.25L);
  for (int i = 0; i <= tree.LastIndex(); ++i) {
    EXPECT_EQ(clone->Node(i).Level, tree.Node(i).Level);
    EXPECT_EQ(clone->Node(i).Parent, tree.Node(i).Parent);
    EXPECT_EQ(clone->Node(i).Children, tree.Node(i).Children);
  }
  clone->SelectPostOrder();
  EXPECT_EQ(Drain(*clone)[0], index.at("A1"));

  // Without a mark, GoToMark leaves Current on a real node.
  clone->GoToRoot();
  clone->GoToMark();
  EXPECT_EQ(clone->Current(), 0);
  // The source keeps its own position.
  EXPECT_EQ(tree.Current(), index.at("A"));
  EXPECT_EQ(tree.Mark(), index.at("A"));
}

TEST_F(OrlimoTreeTest, CloneChangesLeaveTheSourceAlone) {
  auto line = Line("xy");
  std::unique_ptr<TOrlimoElement> times(NewElement(55, "*"));
  TOrlimoTree tree;
  tree.SetFormula(line.get());
  tree.SetElement(times.get());
  auto clone = tree.Clone();

  const TOrlimoFormula* source = tree.Node(0).Formula.get();
  TOrlimoFormula* copied = clone->Node(0).Formula.get();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, source);
  EXPECT_EQ(copied->Elements(), source->Elements());  // shared, not copied
  EXPECT_NE(clone->GetNodeElement(), tree.GetNodeElement());

  copied->Append(NewElement('z', "z"));
  copied->DeleteElement(0);
  clone->GetNodeElement()->Name = "changed";
  clone->SetValue(3);
  clone->AddChild(line.get());

  EXPECT_EQ(source->GetText(), "xy");
  EXPECT_EQ(copied->GetText(), "yz");
  EXPECT_EQ(Destroyed["x"], 0);  // the source still holds it
  EXPECT_EQ(tree.GetNodeElement()->Name, "*");
  EXPECT_EQ(tree.GetValue(), 0);
  EXPECT_EQ(tree.ChildCount(), 0);
  EXPECT_EQ(tree.LastIndex(), 0);
}

}  // namespace
}  // namespace orlimo
