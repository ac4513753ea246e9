/*
 * Keeps a formula's sub-expression tree in one growing vector of nodes linked by index, with a
 * cursor (the current node) that the setters, getters and AddChild act on. The cursor is moved
 * directly, through a copied child list (BeginChildren then NextChild), or through a selection
 * list that SelectLevel or SelectPostOrder fill and NextSelected walks. Formulas are stored as new
 * objects made by CopyFrom in Share mode and elements as copies, so every node owns its pointers.
 * A selection holds one entry per node slot, -1 after the chosen nodes, and each Select call
 * rebuilds it.
 */
#include "model/OrlimoTree.h"

#include <utility>

namespace orlimo {
namespace {

// Builds a new formula from formula by CopyFrom in Share mode from index 0; a null formula gives
// nullptr, so callers may pass an absent one.
std::unique_ptr<TOrlimoFormula> SharedFormula(const TOrlimoFormula* formula) {
  if (!formula) return nullptr;
  auto shared = std::make_unique<TOrlimoFormula>();
  shared->CopyFrom(*formula, 0, TCopyMode::Share);
  return shared;
}

std::unique_ptr<TOrlimoElement> ElementCopy(const TOrlimoElement* element) {
  return element ? TOrlimoElement::CopyOf(*element) : nullptr;
}

}  // namespace

// Starts with CapacityStep empty slots; the root takes slot 0 with no formula, level 0 and parent
// -1, and both cursor and mark point at it.
TOrlimoTree::TOrlimoTree() : Nodes(CapacityStep) {
  RootIndex = AddNode(nullptr, 0, -1);
  CurrentIndex = RootIndex;
  MarkIndex = CurrentIndex;
}

std::unique_ptr<TOrlimoTree> TOrlimoTree::Clone() const {
  auto clone = std::make_unique<TOrlimoTree>();
  // The root made by the constructor is dropped: every slot is rebuilt so that indexes match this
  // tree's, and slots past LastNode stay default.
  clone->Nodes.clear();
  clone->Nodes.resize(Nodes.size());
  for (int i = 0; i <= LastNode; ++i) {
    const TOrlimoTreeNode& from = Nodes[static_cast<size_t>(i)];
    TOrlimoTreeNode& to = clone->Nodes[static_cast<size_t>(i)];
    to.Formula = SharedFormula(from.Formula.get());
    to.Element = ElementCopy(from.Element.get());
    to.Value = from.Value;
    to.Level = from.Level;
    to.Parent = from.Parent;
    to.Children = from.Children;
  }
  clone->LastNode = LastNode;
  clone->RootIndex = RootIndex;
  // Cursor and mark are not carried over, whatever they were in this tree.
  clone->CurrentIndex = RootIndex;
  clone->MarkIndex = -1;
  return clone;
}

int TOrlimoTree::AddNode(const TOrlimoFormula* formula, int32_t level, int32_t parent) {
  // Whole steps, so a typical line is analysed without reallocating.
  if (LastNode + 1 == Capacity()) Nodes.resize(Nodes.size() + CapacityStep);
  ++LastNode;
  TOrlimoTreeNode& node = Nodes[static_cast<size_t>(LastNode)];
  node.Formula = SharedFormula(formula);
  node.Element.reset();
  node.Value = 0;
  node.Level = level;
  node.Parent = parent;
  node.Children.clear();
  return LastNode;
}

void TOrlimoTree::SetFormula(const TOrlimoFormula* formula) {
  // Shared before the old one goes: formula may be the node's own.
  CurrentNode().Formula = SharedFormula(formula);
}

void TOrlimoTree::SetElement(const TOrlimoElement* element) {
  CurrentNode().Element = ElementCopy(element);
}

void TOrlimoTree::SetFormula(std::unique_ptr<TOrlimoFormula> formula) { CurrentNode().Formula = std::move(formula); }

void TOrlimoTree::SetElement(std::unique_ptr<TOrlimoElement> element) { CurrentNode().Element = std::move(element); }

void TOrlimoTree::SetValue(TExtended value) { CurrentNode().Value = value; }

TExtended TOrlimoTree::GetValue() const { return CurrentNode().Value; }

std::unique_ptr<TOrlimoFormula> TOrlimoTree::GetFormula() const {
  return SharedFormula(CurrentNode().Formula.get());
}

TOrlimoElement* TOrlimoTree::GetNodeElement() const { return CurrentNode().Element.get(); }

std::unique_ptr<TOrlimoElement> TOrlimoTree::CopyNodeElement() const {
  return ElementCopy(CurrentNode().Element.get());
}

bool TOrlimoTree::AddChild(const TOrlimoFormula* formula) {
  const int32_t level = CurrentNode().Level + 1;
  const int child = AddNode(formula, level, CurrentIndex);
  // Looked up again: AddNode may have moved the nodes.
  CurrentNode().Children.push_back(child);
  return true;
}

int TOrlimoTree::ChildCount() const { return static_cast<int>(CurrentNode().Children.size()); }

void TOrlimoTree::GoToMark() {
  if (MarkIndex >= 0) CurrentIndex = MarkIndex;
}

void TOrlimoTree::BeginChildren() {
  // The first NextChild moves Current to the first child, because the position starts at -1.
  ChildList = CurrentNode().Children;
  ChildPos = -1;
}

bool TOrlimoTree::NextChild() {
  // Past the last child the position is pinned at the list's size, so further calls keep returning
  // false and Current stays on the last child visited.
  if (ChildPos + 1 >= static_cast<int>(ChildList.size())) {
    ChildPos = static_cast<int>(ChildList.size());
    return false;
  }
  ++ChildPos;
  CurrentIndex = ChildList[static_cast<size_t>(ChildPos)];
  return true;
}

void TOrlimoTree::ResetSelection() {
  SelectionPos = -1;
  // One entry per slot, all -1: the Select methods fill from the front and NextSelected stops at
  // the first -1.
  Selected.assign(Nodes.size(), -1);
}

bool TOrlimoTree::SelectLevel(int32_t level) {
  ResetSelection();
  size_t count = 0;
  std::vector<int32_t> queue{RootIndex};
  queue.reserve(static_cast<size_t>(LastNode) + 1);
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t index = queue[head];
    const TOrlimoTreeNode& node = Nodes[static_cast<size_t>(index)];
    // Level -1 takes every node. Children are queued in operand order, so each level comes out
    // left to right: a root with children 1 and 2 gives 0, 1, 2, then the grandchildren.
    if (level == -1 || node.Level == level) Selected[count++] = index;
    queue.insert(queue.end(), node.Children.begin(), node.Children.end());
  }
  if (count > 0) return true;
  // With nothing selected, this position makes the next NextSelected return false.
  SelectionPos = 0;
  return false;
}

void TOrlimoTree::SelectPostOrder() {
  ResetSelection();
  // An explicit stack of (node, next child to visit): a deep tree must not exhaust the
  // call stack.
  size_t count = 0;
  std::vector<std::pair<int32_t, size_t>> stack{{RootIndex, 0}};
  while (!stack.empty()) {
    auto& [index, next] = stack.back();
    const TOrlimoTreeNode& node = Nodes[static_cast<size_t>(index)];
    // A node is emitted only after all its children have been: root 0 with children 1 and 2 gives
    // 1, 2, 0.
    if (next < node.Children.size()) {
      const int32_t child = node.Children[next++];
      stack.emplace_back(child, 0);  // invalidates index and next; not used again
    } else {
      Selected[count++] = index;
      stack.pop_back();
    }
  }
}

bool TOrlimoTree::NextSelected() {
  const int size = static_cast<int>(Selected.size());
  // The position only advances until it reaches the size; a -1 entry also ends the selection.
  if (SelectionPos >= size) return false;
  ++SelectionPos;
  if (SelectionPos >= size || Selected[static_cast<size_t>(SelectionPos)] == -1) return false;
  CurrentIndex = Selected[static_cast<size_t>(SelectionPos)];
  return true;
}

}  // namespace orlimo
