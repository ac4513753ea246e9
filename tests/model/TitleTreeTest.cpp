// A document's titles as a tree by level, with placeholders where a level is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FormulaTestSupport.h"
#include "model/TitleTree.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::MakeDocument;

class TitleTreeTest : public test::ModelTest {};

// "text#level", children in braces, siblings apart by blanks.
std::string Render(const std::vector<TTitleNode>& nodes) {
  std::string shown;
  for (const TTitleNode& node : nodes) {
    if (!shown.empty()) shown += ' ';
    shown += node.Text + "#" + std::to_string(node.Record.Level);
    if (!node.Children.empty()) shown += "{" + Render(node.Children) + "}";
  }
  return shown;
}

// The text sections of the lines, in order, get these title levels (0: none).
TTitleTree TreeOf(const std::vector<std::string>& lines, const std::vector<int>& levels) {
  auto document = MakeDocument(lines);
  size_t next = 0;
  for (int l = 0; l < document->Count(); ++l) {
    for (int i = 0; i < document->Lines(l)->Count(); ++i) {
      if (IsTextOpen((*document->Lines(l))[i]) && next < levels.size()) document->SetTitleLevel(l, i, levels[next++]);
    }
  }
  EXPECT_EQ(next, levels.size()) << "fewer text sections than levels";
  return BuildTitleTree(*document);
}

TEST_F(TitleTreeTest, TitlesHangUnderTheNearestLowerLevel) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<int> Levels;
    const char* Tree;
  } cases[] = {
      {"skipped level", {"\"A\"", "\"C\""}, {1, 3}, "A#1{?#2{C#3}}"},
      {"siblings and a new root", {"\"A\"", "\"B\"", "\"C\"", "\"D\""}, {1, 2, 2, 1}, "A#1{B#2 C#2} D#1"},
      {"a first title below the top", {"\"B\"", "\"A\""}, {2, 1}, "?#1{B#2} A#1"},
      {"one placeholder for a run", {"\"A\"", "\"B\"", "\"C\"", "\"D\"", "\"E\""}, {1, 3, 3, 2, 4},
       "A#1{?#2{B#3 C#3} D#2{?#3{E#4}}}"},
      {"back up a level", {"\"A\"", "\"B\"", "\"C\"", "\"D\""}, {1, 2, 3, 2}, "A#1{B#2{C#3} D#2}"},
      {"a level 4 at the top", {"\"E\""}, {4}, "?#1{?#2{?#3{E#4}}}"},
      {"text that is no title", {"\"A\" 1+2 \"plain\"", "\"B\""}, {1, 0, 2}, "A#1{B#2}"},
      {"no titles", {"1+2", "\"plain\""}, {0}, ""},
      // The text stops at the closing marker; over two lines a blank joins them.
      {"over two lines", {"1 \"Intro", "duction\" 2"}, {1}, "Intro duction#1"},
      {"a blank already there", {"\"Intro ", "duction\""}, {1}, "Intro duction#1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(TreeOf(c.Lines, c.Levels)), c.Tree) << c.Name;
}

// Titles keep where their opening marker stands; placeholders stand nowhere.
TEST_F(TitleTreeTest, NodesCarryThePlaceOfTheirOpeningMarker) {
  const TTitleTree tree = TreeOf({"1+\"A\"", "\"long", "text\" \"C\""}, {1, 0, 3});
  ASSERT_EQ(Render(tree), "A#1{?#2{C#3}}");
  const TTitleRecord& a = tree[0].Record;
  EXPECT_TRUE(a.IsTitle);
  EXPECT_EQ(a.Line, 0);
  EXPECT_EQ(a.Index, 2);
  const TTitleRecord& placeholder = tree[0].Children[0].Record;
  EXPECT_FALSE(placeholder.IsTitle);
  EXPECT_EQ(placeholder.Line, -1);
  EXPECT_EQ(placeholder.Index, -1);
  const TTitleRecord& c = tree[0].Children[0].Children[0].Record;
  EXPECT_EQ(c.Line, 2);
  EXPECT_EQ(c.Index, 6);
}

TEST_F(TitleTreeTest, AddedNodesFollowTheLastBranch) {
  TTitleTree tree;
  AddTitleNode(tree, "A", {true, 2, 0, 0});
  AddTitleNode(tree, "B", {true, 1, 1, 0});  // not deeper than the last root: a root
  AddTitleNode(tree, "C", {true, 4, 2, 0});
  AddTitleNode(tree, "D", {true, 3, 3, 0});  // under B, beside C
  EXPECT_EQ(Render(tree), "A#2 B#1{C#4 D#3}");
  FixTitleLevels(tree);
  EXPECT_EQ(Render(tree), "?#1{A#2} B#1{?#2{?#3{C#4} D#3}}");
}

}  // namespace
}  // namespace orlimo
