#include "model/TitleTree.h"

#include <utility>

namespace orlimo {

namespace {

// The text characters after the opening marker at (line, index), over line ends.
std::string TitleText(const TOrlimoFormulaList& document, int line, int index) {
  std::string text;
  for (int l = line, i = index + 1; l < document.Count(); ++l, i = 0) {
    const TOrlimoFormula& f = *document.Lines(l);
    for (; i < f.Count(); ++i) {
      if (!IsTextChar(f[i])) return text;
      text += f[i]->Marker;
    }
    if (text.empty() || text.back() != ' ') text += ' ';
  }
  return text;
}

void FixLevels(std::vector<TTitleNode>& siblings, int parentLevel) {
  std::vector<TTitleNode> fixed;
  fixed.reserve(siblings.size());
  int holder = -1;  // the placeholder of the current run of too deep nodes
  for (TTitleNode& node : siblings) {
    if (node.Record.Level <= parentLevel + 1) {
      holder = -1;
      fixed.push_back(std::move(node));
      continue;
    }
    if (holder < 0) {
      fixed.push_back({TitlePlaceholderText, {false, parentLevel + 1, -1, -1}, {}});
      holder = static_cast<int>(fixed.size()) - 1;
    }
    fixed[static_cast<size_t>(holder)].Children.push_back(std::move(node));
  }
  siblings = std::move(fixed);
  for (TTitleNode& node : siblings) FixLevels(node.Children, node.Record.Level);
}

}  // namespace

void AddTitleNode(TTitleTree& tree, std::string text, const TTitleRecord& record) {
  TTitleNode added{std::move(text), record, {}};
  if (tree.empty()) {
    tree.push_back(std::move(added));
    return;
  }
  std::vector<TTitleNode>* siblings = &tree;
  TTitleNode* node = &tree.back();
  while (!node->Children.empty() && node->Record.Level < record.Level) {
    siblings = &node->Children;
    node = &node->Children.back();
  }
  if (node->Record.Level < record.Level)
    node->Children.push_back(std::move(added));
  else
    siblings->push_back(std::move(added));
}

void FixTitleLevels(TTitleTree& tree) { FixLevels(tree, 0); }

TTitleTree BuildTitleTree(const TOrlimoFormulaList& document) {
  TTitleTree tree;
  int line = 0;
  int index = 0;
  while (line < document.Count()) {
    const TOrlimoFormula& f = *document.Lines(line);
    if (index >= f.Count()) {
      ++line;
      index = 0;
      continue;
    }
    if (!IsTextOpen(f[index])) {
      ++index;
      continue;
    }
    const int level = document.GetTitleLevel(line, index).value_or(0);
    if (level > 0) AddTitleNode(tree, TitleText(document, line, index), {true, level, line, index});
    // The section's own characters hold no titles: go on after its closing marker.
    const TOrlimoFormulaList::TDocPos close = document.FindTextCloseForward(line, index + 1, true);
    if (close.Found) {
      line = close.Line;
      index = close.Position;
    }
    ++index;
  }
  FixTitleLevels(tree);
  return tree;
}

}  // namespace orlimo
