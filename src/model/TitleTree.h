#pragma once
// A document's titles as a tree by level: each title under the nearest title of a lower
// level before it. Where a level is skipped, a placeholder node "?" of the missing level
// stands between, so that every node is exactly one level below its parent.
#include <string>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo {

struct TTitleRecord {
  bool IsTitle = false;
  int Level = 0;   // 1 to 4
  int Line = -1;   // the title's text opening marker; -1 for a placeholder
  int Index = -1;
};

struct TTitleNode {
  std::string Text;
  TTitleRecord Record;
  std::vector<TTitleNode> Children;
};

using TTitleTree = std::vector<TTitleNode>;  // the roots

// The text a placeholder node shows.
inline constexpr const char* TitlePlaceholderText = "?";

// Every title of the document (a text opening marker with a title level above 0), its text
// being the text characters after the marker, over line ends with a blank between lines.
TTitleTree BuildTitleTree(const TOrlimoFormulaList& document);
// Hangs a node under the last node of a lower level along the tree's last branch, or after
// the last node of the level it reaches.
void AddTitleNode(TTitleTree& tree, std::string text, const TTitleRecord& record);
// Puts placeholders where a node stands more than one level below its parent.
void FixTitleLevels(TTitleTree& tree);

}  // namespace orlimo
