#pragma once
// The expression parser: one line of mathematics becomes a TOrlimoTree of sub-expressions,
// analysed top-down one tree level at a time. There is no token grammar: the grammar is
// carried by element ids (fixed id sets), by the structure index of elements (which sides
// an element needs) and by the markers of structured elements.
//
// TExpressionBlocks analyses one formula: it cuts it into blocks (a number, a symbol, a
// whole structured element, a run of text), gives each block a binding priority, picks the
// loosest-binding block as the operator and cuts the rest into operands. The parser does
// that for every node of a level and adds the operands as the children of the node.
//
// Failures are reported through the error reporter with code 4 ("Syntax error in formula")
// and a detail text naming the element; empty operands and empty brackets fail without
// a report.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/OrlimoElement.h"
#include "model/OrlimoFormula.h"
#include "model/OrlimoTree.h"

namespace orlimo {

// The priority of an element's block: lower binds more loosely. See the table in the
// implementation; every block gets the priority of its first element.
int ElementPriority(const TOrlimoElement& element);

// Which sides an element of a structure index needs (indexes above 15 need neither).
bool NeedsLeftSide(uint8_t structureIndex);
bool NeedsRightSide(uint8_t structureIndex);

// A new element from the parser's own table (ids 10000..10004) with its fields set; the
// caller owns it. nullptr for an id the table does not hold.
std::unique_ptr<TOrlimoElement> NewInternalElement(int32_t id);

// A run of elements of the expression being analysed, First..Last (inclusive): a block, or
// an operand.
struct TExpressionBlock {
  int32_t First = 0;
  int32_t Last = 0;
  int32_t Priority = -1;  // -1 until computed
};

// A range of blocks between relations, and whether minus and plus signs are mixed in it.
struct TMacroBlock {
  int32_t FirstBlock = 0;
  int32_t LastBlock = 0;
  bool SignsMixed = false;
};
using TMacroBlocksArray = std::vector<TMacroBlock>;

// The analysis works on plain runs of element pointers: blocks and operands are ranges of
// one expression, so nothing is copied or counted per block. Elements the analysis makes
// (a run of text, the signs and brackets of a rewritten minus, missing operands, implicit
// multiplications) are kept by the object until it goes, so the operands of every
// analysis it made stay valid while it lives.
class TExpressionBlocks {
 public:
  using TElements = std::span<TOrlimoElement* const>;

  TExpressionBlocks() = default;
  TExpressionBlocks(const TExpressionBlocks&) = delete;
  TExpressionBlocks& operator=(const TExpressionBlocks&) = delete;
  ~TExpressionBlocks();

  // Analyses one formula (not changed; the object keeps a share of its elements). errorMode
  // is the flag set of the error reporter (erLog, erShow). False on failure.
  bool Analyze(const TOrlimoFormula& formula, int errorMode);
  // The same for a run of elements, which must outlive the use of the operands.
  bool Analyze(TElements elements, int errorMode);

  // -1 while no operator has been chosen.
  int OperandCount() const;
  // A new formula sharing the operand's elements; nullptr outside the range.
  std::unique_ptr<TOrlimoFormula> GetOperand(int index) const;
  // The operand's elements in place; empty outside the range.
  TElements OperandElements(int index) const;
  // A new copy of the operator; nullptr when there is none.
  std::unique_ptr<TOrlimoElement> GetOperator() const;
  // Hands the operator itself over; afterwards there is none (OperandCount is -1).
  std::unique_ptr<TOrlimoElement> TakeOperator() { return std::move(Operator); }

 private:
  void Clear();
  TElements BlockElements(const TExpressionBlock& block) const;
  const TOrlimoElement& FirstOf(const TExpressionBlock& block) const;
  int32_t FirstId(const TExpressionBlock& block) const { return FirstOf(block).Id; }
  TOrlimoElement* Keep(std::unique_ptr<TOrlimoElement> element);
  bool SplitIntoBlocks();
  void MergeTextRuns();
  TMacroBlocksArray SignRanges() const;
  void ResolveNegations();
  bool Unwrap(const TExpressionBlock& bracket, const TExpressionBlock* prefix);
  bool CheckSides();
  void InsertInvisibleTimes();
  void ComputePriorities();
  void AdjustFunctionPriorities();
  int ChooseOperator() const;
  void BuildOperator(int chosen);
  bool AddOperand(int first, int last);
  bool AddArguments(const TExpressionBlock& structure);
  bool SplitOperands(int chosen);

  std::vector<TOrlimoElement*> Expression;  // held by the analysed formula or by Made
  std::unique_ptr<TOrlimoFormula> Source;   // a share of the formula analysed, if one was given
  std::unique_ptr<TOrlimoElement> Operator;
  std::vector<TExpressionBlock> Blocks;
  std::vector<TExpressionBlock> Operands;  // ranges of Expression; Priority unused
  TOrlimoFormula Made;                     // the elements the analyses made
  int ErrorMode = 0;
};

class TOrlimoParser {
 public:
  TOrlimoParser();
  TOrlimoParser(const TOrlimoParser&) = delete;
  TOrlimoParser& operator=(const TOrlimoParser&) = delete;
  ~TOrlimoParser();

  // Builds the tree of one formula (not changed). False for a missing or empty formula;
  // when the preparation fails the previous tree stays, when an analysis fails the parser
  // holds no tree afterwards. The root keeps the line as its formula, and so does every
  // leaf; a node below the root that has operands keeps none (its children hold its parts).
  bool Parse(const TOrlimoFormula* formula, int errorMode);
  // A clone of the tree for the caller; nullptr when the parser holds none.
  std::unique_ptr<TOrlimoTree> GetTree() const;
  const TOrlimoTree* Tree() const { return CurrentTree.get(); }
  // Hands the tree itself over, placed as a clone would be (current at the root, no mark);
  // the parser holds none afterwards.
  std::unique_ptr<TOrlimoTree> TakeTree();

  // The checks made before any analysis, on a working copy that shares the elements:
  // a line mixing text and mathematics is reported (the parse goes on); in a line of
  // mathematics two operands separated by blanks fail and other blanks between elements
  // are dropped. False on failure.
  static bool PrepareFormula(TOrlimoFormula& formula, int errorMode);
  static bool CheckBlanks(TOrlimoFormula& formula, int errorMode);

 private:
  std::unique_ptr<TOrlimoTree> CurrentTree;
};

}  // namespace orlimo
