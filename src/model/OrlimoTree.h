#pragma once
// The analysis of one formula into sub-expressions: an array of nodes addressed by index,
// grown by the parser level by level and walked children-first by the calculator.
// Nodes are never removed; parent and children are indexes into the same array.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Extended.h"
#include "model/OrlimoElement.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

struct TOrlimoTreeNode {
  // Shares its element objects with the formula it was made from.
  std::unique_ptr<TOrlimoFormula> Formula;
  // A private copy: the operator of the sub-expression, or the operand of a leaf.
  std::unique_ptr<TOrlimoElement> Element;
  TExtended Value = 0;
  int32_t Level = 0;
  int32_t Parent = 0;  // -1 for the root; unused entries stay zero-filled
  std::vector<int32_t> Children;  // in operand order
};

class TOrlimoTree {
 public:
  static constexpr int CapacityStep = 30;

  // A tree with its root present, current and marked.
  TOrlimoTree();
  TOrlimoTree(const TOrlimoTree&) = delete;
  TOrlimoTree& operator=(const TOrlimoTree&) = delete;
  ~TOrlimoTree() = default;

  // Same nodes with their own formulas (sharing elements) and element copies; the new
  // tree's current node is its root and it has no mark.
  std::unique_ptr<TOrlimoTree> Clone() const;

  // Appends a node sharing formula's elements (none for nullptr), without element, and
  // returns its index. The parent's Children are left alone.
  int AddNode(const TOrlimoFormula* formula, int32_t level, int32_t parent);

  // On the current node.
  void SetFormula(const TOrlimoFormula* formula);
  void SetElement(const TOrlimoElement* element);
  // The same, taking the formula or the element itself instead of a share or a copy.
  void SetFormula(std::unique_ptr<TOrlimoFormula> formula);
  void SetElement(std::unique_ptr<TOrlimoElement> element);
  void SetValue(TExtended value);
  TExtended GetValue() const;
  // A new formula sharing the node's elements, or nullptr.
  std::unique_ptr<TOrlimoFormula> GetFormula() const;
  // The node's own element (the tree keeps it), or nullptr.
  TOrlimoElement* GetNodeElement() const;
  // A copy of the node's element for the caller, or nullptr.
  std::unique_ptr<TOrlimoElement> CopyNodeElement() const;
  // Appends a child of the current node; Current does not move.
  bool AddChild(const TOrlimoFormula* formula);
  int ChildCount() const;

  // Moving.
  void GoToRoot() { CurrentIndex = RootIndex; }
  // Any node up to LastIndex; nothing happens for another index.
  void GoTo(int index) {
    if (index >= 0 && index <= LastNode) CurrentIndex = index;
  }
  void SetMark() { MarkIndex = CurrentIndex; }
  void ClearMark() { MarkIndex = -1; }
  // Without a mark (a fresh clone) Current stays where it is.
  void GoToMark();
  // Walks a copy of the current node's children, so moving Current meanwhile is harmless.
  void BeginChildren();
  bool NextChild();
  // Breadth-first from the root: the nodes of the level (every node for -1).
  bool SelectLevel(int32_t level);
  // Every node after all its descendants, the root last.
  void SelectPostOrder();
  bool NextSelected();

  int Capacity() const { return static_cast<int>(Nodes.size()); }
  int LastIndex() const { return LastNode; }
  int Root() const { return RootIndex; }
  int Current() const { return CurrentIndex; }
  int Mark() const { return MarkIndex; }
  // Any entry up to the capacity; std::out_of_range beyond.
  const TOrlimoTreeNode& Node(int index) const { return Nodes.at(static_cast<size_t>(index)); }
  const std::vector<int32_t>& Selection() const { return Selected; }

 private:
  TOrlimoTreeNode& CurrentNode() { return Nodes[static_cast<size_t>(CurrentIndex)]; }
  const TOrlimoTreeNode& CurrentNode() const { return Nodes[static_cast<size_t>(CurrentIndex)]; }
  void ResetSelection();

  std::vector<TOrlimoTreeNode> Nodes;
  int LastNode = -1;
  int RootIndex = 0;
  int CurrentIndex = 0;
  int MarkIndex = 0;
  std::vector<int32_t> Selected;
  int SelectionPos = -1;
  std::vector<int32_t> ChildList;
  int ChildPos = -1;
};

}  // namespace orlimo
