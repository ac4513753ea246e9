#include "model/ExpressionParser.h"

#include <algorithm>
#include <bitset>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "config/OrlimoMsg.h"
#include "errors/ErrorReport.h"
#include "model/ElementDictionary.h"

namespace orlimo {
namespace {

constexpr std::string_view Sender = "TOrlimoParser";

constexpr int32_t PlusId = 53;
constexpr int32_t MinusId = 54;
constexpr int32_t TenPowerId = ids::NotIndexed;  // times ten to the power
constexpr std::string_view ThousandsCommaName = "comma marking thousands";

// The grammar: which ids bind how loosely, which get a missing operand filled in, which
// take whole chains of operands. Every set lives in exactly one table.
struct TPriorityClass {
  int Priority;
  std::span<const int32_t> Ids;
};
constexpr int32_t MatrixSeparatorIds[] = {314, 313};
constexpr int32_t ImplicationIds[] = {131, 134};
constexpr int32_t RelationIds[] = {57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64,
                                   109, 110, 222, 143, 123, 122, 124, 294, 295, 296, 297, 152};
constexpr int32_t NegationIds[] = {66, 205};
constexpr int32_t SumIds[] = {53, 54, 113, 115, 272};
constexpr int32_t ProductIds[] = {10000, 55, 80, 114, 117, 120, 121};
constexpr int32_t QuotientIds[] = {56, 69};
constexpr int32_t FunctionIds[] = {144, 145, 146, 147, 148, 149, 150, 151, 173, 153, 154, 155, 162, 312};
constexpr int32_t TightIds[] = {1, 3, 13, 60, 61, 71, 111, 247, 268, 142, 74, 238, 139, 2, 273};
// Tried in this order; the first that holds the id wins.
constexpr TPriorityClass PriorityTable[] = {
    {5, MatrixSeparatorIds}, {8, ImplicationIds}, {10, RelationIds}, {20, NegationIds}, {30, SumIds},
    {40, ProductIds},        {50, QuotientIds},   {60, FunctionIds}, {70, TightIds},
};
constexpr int MathPriority = 80;     // any other math marker
constexpr int OperandPriority = 100; // a block that does not start with a math marker
constexpr int QuotientPriority = 50;
constexpr int SumPriority = 30;
constexpr int FunctionPriority = 60;
constexpr int ArgumentPriority = 65;  // a sign or quotient that belongs to a function's argument

// Ends the operand of a rewritten minus.
constexpr int32_t SignStopIds[] = {53, 54, 313, 66, 205, 57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110};
// A leading operator that gets a null left operand.
constexpr int32_t LeftNullIds[] = {53, 57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110};
// A trailing operator that gets a null right operand.
constexpr int32_t RightNullIds[] = {57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110};
// May stand without a left operand; gets a null right operand when trailing.
constexpr int32_t UnaryIds[] = {54, 66, 205};
// Operators that take a whole chain of operands.
constexpr int32_t ChainIds[] = {57, 53, 55, 80, 205, 10000, 313, 65, 67, 70, 119, 132,
                                133, 235, 4,  62, 63, 64, 109, 110, 129, 130, 113, 114};
// Brackets that protect a function's argument.
constexpr int32_t BracketIds[] = {50, 51, 52};
// Interchangeable inside one chain.
constexpr int32_t MultiplicationIds[] = {55, 80, 10000};

// Structure indexes (0..15) of elements that need an operand on that side.
constexpr uint8_t NeedsLeftClasses[] = {2, 4, 5, 7, 8, 9, 14, 15};
constexpr uint8_t NeedsRightClasses[] = {1, 2, 5, 8, 10, 11, 13, 15};

template <typename T>
bool IsIn(std::span<const T> set, T value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}
bool IsIn(std::span<const int32_t> set, int32_t id) { return IsIn<int32_t>(set, id); }

// An id set for the tests made of every block: the small ids as bits.
class TIdSet {
 public:
  explicit TIdSet(std::span<const int32_t> ids) : Ids(ids) {
    for (const int32_t id : ids)
      if (id >= 0 && id < Limit) Bits.set(static_cast<size_t>(id));
  }
  bool Contains(int32_t id) const {
    return (id >= 0 && id < Limit) ? Bits.test(static_cast<size_t>(id)) : IsIn(Ids, id);
  }

 private:
  static constexpr int32_t Limit = 1024;
  std::span<const int32_t> Ids;
  std::bitset<Limit> Bits;
};
const TIdSet Relations(RelationIds);

// A copy of the dictionary entry; nullptr when the dictionary has none.
std::unique_ptr<TOrlimoElement> NewEntry(int32_t id) {
  const TOrlimoElement* entry = ElementDictionary[ElementDictionary.IndexOfId(id)];
  return entry ? TOrlimoElement::CopyOf(*entry) : nullptr;
}

bool StartsText(const TOrlimoElement& e) { return e.Category == catText || e.IsTextMarker(); }
bool IsBlank(const TOrlimoElement& e) { return e.Marker == " "; }

using TElements = TExpressionBlocks::TElements;

// A run of one element; the pointer variable must outlive the run's use.
TElements OneElement(TOrlimoElement* const& element) { return TElements(&element, 1); }

// A formula sharing the elements.
std::unique_ptr<TOrlimoFormula> SharedFormula(TElements elements) {
  auto formula = std::make_unique<TOrlimoFormula>();
  formula->Reserve(static_cast<int>(elements.size()));
  for (TOrlimoElement* e : elements) formula->AppendShared(e);
  return formula;
}

// A new expression put together block by block.
struct TRebuild {
  explicit TRebuild(size_t elements, size_t blocks) {
    Items.reserve(elements);
    Blocks.reserve(blocks);
  }
  int32_t Size() const { return static_cast<int32_t>(Items.size()); }
  // A new block of these elements.
  void Add(TElements elements) {
    Blocks.push_back({Size(), Size() - 1, -1});
    Extend(elements);
  }
  // More elements for the last block.
  void Extend(TElements elements) {
    Items.insert(Items.end(), elements.begin(), elements.end());
    Blocks.back().Last = Size() - 1;
  }
  std::vector<TOrlimoElement*> Items;
  std::vector<TExpressionBlock> Blocks;
};

// "Closing marker missing element parenthesis", reported as a syntax error.
void ReportSyntax(int errorMode, TMsgKey key, const TOrlimoElement& element) {
  const std::string detail =
      Messages().Text(key) + " " + Messages().Text(TMsgKey::msg_element) + " " + element.DisplayName;
  ReportError(Sender, errorMode, ecParserSyntax, {}, detail);
}

// The index of the closing marker of the structure opened at index, after checking that the
// separators the element requires are there; -1 (reported) on failure.
int StructureEnd(TElements formula, int index, int errorMode) {
  const TOrlimoElement& open = *formula[static_cast<size_t>(index)];
  if (open.MarkerKind != mkOpen) {
    ReportSyntax(errorMode, TMsgKey::msg_e_open_tag_missing, open);
    return -1;
  }
  const bool separatorsRequired = open.StructureType != 1 && !open.SepNotRequired;
  for (int at = index, found = 0;; ++found) {
    const int partner = FindPartner(formula, at, false);
    if (partner < 0) {
      ReportSyntax(errorMode, TMsgKey::msg_e_close_tag_missing, open);
      return -1;
    }
    const uint8_t kind = formula[static_cast<size_t>(partner)]->MarkerKind;
    const bool sepMissing = (found == 0 && kind != mkSep) || (open.StructureType == 3 && found == 1 && kind != mkSep2);
    if (separatorsRequired && sepMissing) {
      ReportSyntax(errorMode, TMsgKey::msg_e_sep_tag_missing, open);
      return -1;
    }
    if (kind == mkClose) return partner;
    at = partner;
  }
}

}  // namespace

int ElementPriority(const TOrlimoElement& element) {
  // Every block of every level asks: the table is turned into a lookup by id once.
  static const std::vector<uint8_t> byId = [] {
    int32_t largest = 0;
    for (const TPriorityClass& row : PriorityTable)
      for (const int32_t id : row.Ids) largest = std::max(largest, id);
    std::vector<uint8_t> table(static_cast<size_t>(largest) + 1, 0);
    for (auto row = std::rbegin(PriorityTable); row != std::rend(PriorityTable); ++row)
      for (const int32_t id : row->Ids) table[static_cast<size_t>(id)] = static_cast<uint8_t>(row->Priority);
    return table;
  }();
  const int32_t id = element.Id;
  if (id >= 0 && static_cast<size_t>(id) < byId.size() && byId[static_cast<size_t>(id)] != 0)
    return byId[static_cast<size_t>(id)];
  return element.Category == catMath ? MathPriority : OperandPriority;
}

bool NeedsLeftSide(uint8_t structureIndex) { return IsIn<uint8_t>(NeedsLeftClasses, structureIndex); }
bool NeedsRightSide(uint8_t structureIndex) { return IsIn<uint8_t>(NeedsRightClasses, structureIndex); }

std::unique_ptr<TOrlimoElement> NewInternalElement(int32_t id) {
  for (const TR_OrlimoEl& record : InternalElements) {
    if (record.Id != id) continue;
    auto element = std::make_unique<TOrlimoElement>();
    element->Id = record.Id;
    // A fixed set of texts, made by the thousand (one number element per number): they last.
    element->Name = TElementText::Lasting(record.Name);
    element->ParserName = TElementText::Lasting(record.ParserName);
    element->Category = record.Category;
    element->StructureType = record.StructureType;
    element->StructureIndex = record.StructureIndex;
    if (record.StructureType != 0) {
      // The internal bracket pairs by this number, as the dictionary's copy of it does.
      element->MarkerKind = mkOpen;
      element->ElementNumber = 0xFFFF;
    }
    return element;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// TExpressionBlocks

TExpressionBlocks::~TExpressionBlocks() = default;

void TExpressionBlocks::Clear() {
  Operands.clear();
  Blocks.clear();
  Operator.reset();
  Expression.clear();
  Source.reset();
}

TElements TExpressionBlocks::BlockElements(const TExpressionBlock& block) const {
  const auto count = static_cast<size_t>(block.Last - block.First + 1);
  return TElements(Expression).subspan(static_cast<size_t>(block.First), count);
}

const TOrlimoElement& TExpressionBlocks::FirstOf(const TExpressionBlock& block) const {
  return *Expression[static_cast<size_t>(block.First)];
}

TOrlimoElement* TExpressionBlocks::Keep(std::unique_ptr<TOrlimoElement> element) {
  TOrlimoElement* kept = element.release();
  Made.Append(kept);
  return kept;
}

int TExpressionBlocks::OperandCount() const { return Operator ? static_cast<int>(Operands.size()) : -1; }

TElements TExpressionBlocks::OperandElements(int index) const {
  if (index < 0 || index >= static_cast<int>(Operands.size())) return {};
  return BlockElements(Operands[static_cast<size_t>(index)]);
}

std::unique_ptr<TOrlimoFormula> TExpressionBlocks::GetOperand(int index) const {
  if (index < 0 || index >= static_cast<int>(Operands.size())) return nullptr;
  return SharedFormula(OperandElements(index));
}

std::unique_ptr<TOrlimoElement> TExpressionBlocks::GetOperator() const {
  return Operator ? TOrlimoElement::CopyOf(*Operator) : nullptr;
}

bool TExpressionBlocks::Analyze(const TOrlimoFormula& formula, int errorMode) {
  // A share of the formula: the operands stay valid when the caller's formula goes.
  std::unique_ptr<TOrlimoFormula> source = SharedFormula(formula.Elements());
  const bool analysed = Analyze(TElements(source->Elements()), errorMode);
  Source = std::move(source);
  return analysed;
}

bool TExpressionBlocks::Analyze(TElements elements, int errorMode) {
  Clear();
  ErrorMode = errorMode;
  if (elements.empty()) return false;
  Expression.assign(elements.begin(), elements.end());
  if (!SplitIntoBlocks()) return false;
  ResolveNegations();
  if (!CheckSides()) return false;
  InsertInvisibleTimes();
  ComputePriorities();
  AdjustFunctionPriorities();
  const int chosen = ChooseOperator();
  BuildOperator(chosen);
  if (!SplitOperands(chosen)) {
    Operator.reset();
    Operands.clear();
    return false;
  }
  return true;
}

bool TExpressionBlocks::SplitIntoBlocks() {
  Blocks.clear();
  const int count = static_cast<int>(Expression.size());
  const auto at = [this](int i) -> const TOrlimoElement& { return *Expression[static_cast<size_t>(i)]; };
  bool textRun = false;
  for (int first = 0; first < count;) {
    const TOrlimoElement& head = at(first);
    int last = first;
    if (StartsText(head)) {
      while (last + 1 < count && StartsText(at(last + 1))) ++last;
      textRun = true;
    } else if (IsNumberPart(head)) {
      while (last + 1 < count && IsNumberPart(at(last + 1))) ++last;
    } else if (head.StructureType != 0) {
      last = StructureEnd(Expression, first, ErrorMode);
      if (last < 0) return false;
    }
    Blocks.push_back({first, last, -1});
    first = last + 1;
  }
  if (textRun) MergeTextRuns();
  return true;
}

// A run of text becomes one element carrying its characters; the text markers go.
void TExpressionBlocks::MergeTextRuns() {
  TRebuild rebuilt(Expression.size(), Blocks.size());
  for (const TExpressionBlock& block : Blocks) {
    const TElements elements = BlockElements(block);
    if (!StartsText(*elements[0])) {
      rebuilt.Add(elements);
      continue;
    }
    std::string characters;
    for (const TOrlimoElement* e : elements)
      if (e->Category == catText) characters += e->Marker.str();
    std::unique_ptr<TOrlimoElement> data = NewInternalElement(ids::TextData);
    data->Marker = characters;
    TOrlimoElement* const kept = Keep(std::move(data));
    rebuilt.Add(OneElement(kept));
  }
  Expression = std::move(rebuilt.Items);
  Blocks = std::move(rebuilt.Blocks);
}

// The ranges of blocks between relations, and whether each mixes signs. A sign right after
// a relation is not counted; a relation at the end opens no range.
TMacroBlocksArray TExpressionBlocks::SignRanges() const {
  TMacroBlocksArray ranges;
  const int count = static_cast<int>(Blocks.size());
  int start = 0, countFrom = 0, minus = 0, plus = 0;
  const auto close = [&](int last) {
    ranges.push_back({start, last, minus >= 2 || (minus >= 1 && plus >= 1)});
    minus = plus = 0;
  };
  for (int i = 0; i < count; ++i) {
    const int32_t id = FirstId(Blocks[static_cast<size_t>(i)]);
    if (Relations.Contains(id)) {
      close(i - 1);
      start = i + 1;
      countFrom = i + 2;
    } else if (i >= countFrom) {
      if (id == MinusId) ++minus;
      if (id == PlusId) ++plus;
    }
  }
  if (start < count) close(count - 1);
  return ranges;
}

// Where signs are mixed, every minus becomes a plus followed by the negated term in
// invisible brackets: a - b*c - d is read as a + (-(b*c)) + (-(d)). The negated term runs
// to the next sign or relation, and never past the end of its range.
void TExpressionBlocks::ResolveNegations() {
  // Without a minus no signs are mixed.
  if (std::none_of(Blocks.begin(), Blocks.end(), [this](const TExpressionBlock& b) { return FirstId(b) == MinusId; }))
    return;
  const TMacroBlocksArray ranges = SignRanges();
  if (std::none_of(ranges.begin(), ranges.end(), [](const TMacroBlock& r) { return r.SignsMixed; })) return;
  const std::unique_ptr<TOrlimoElement> plus = NewEntry(PlusId);
  const std::unique_ptr<TOrlimoElement> open = NewEntry(ids::InternalParen);
  const std::unique_ptr<TOrlimoElement> close = NewEntry(ids::InternalParenClose);
  if (!plus || !open || !close) return;
  plus->ParserName = "plus";

  TRebuild rebuilt(Expression.size() + 8, Blocks.size() + 8);
  const auto block = [this](int i) { return BlockElements(Blocks[static_cast<size_t>(i)]); };
  // A new element of its own for every place it stands.
  const auto add = [&](const TOrlimoElement& model, bool newBlock) {
    TOrlimoElement* const kept = Keep(TOrlimoElement::CopyOf(model));
    if (newBlock)
      rebuilt.Add(OneElement(kept));
    else
      rebuilt.Extend(OneElement(kept));
  };
  int next = 0;
  for (const TMacroBlock& range : ranges) {
    for (; next < range.FirstBlock; ++next) rebuilt.Add(block(next));
    for (int i = range.FirstBlock; i <= range.LastBlock;) {
      if (!range.SignsMixed || FirstId(Blocks[static_cast<size_t>(i)]) != MinusId) {
        rebuilt.Add(block(i++));
        continue;
      }
      int stop = i + 1;
      while (stop <= range.LastBlock && !IsIn(SignStopIds, FirstId(Blocks[static_cast<size_t>(stop)]))) ++stop;
      add(*plus, true);
      add(*open, true);
      rebuilt.Extend(block(i));
      add(*open, false);
      for (int j = i + 1; j < stop; ++j) rebuilt.Extend(block(j));
      add(*close, false);
      add(*close, false);
      i = stop;
    }
    next = range.LastBlock + 1;
  }
  for (; next < static_cast<int>(Blocks.size()); ++next) rebuilt.Add(block(next));
  Expression = std::move(rebuilt.Items);
  Blocks = std::move(rebuilt.Blocks);
}

// The content of an internal-bracket block, after prefix, becomes the expression; false
// when the bracket holds nothing.
bool TExpressionBlocks::Unwrap(const TExpressionBlock& bracket, const TExpressionBlock* prefix) {
  if (bracket.Last - bracket.First + 1 <= 2) return false;
  std::vector<TOrlimoElement*> expression;
  if (prefix) {
    const TElements before = BlockElements(*prefix);
    expression.assign(before.begin(), before.end());
  }
  expression.insert(expression.end(), Expression.begin() + bracket.First + 1, Expression.begin() + bracket.Last);
  Expression = std::move(expression);
  return SplitIntoBlocks();
}

bool TExpressionBlocks::CheckSides() {
  const auto isBracket = [this](size_t i) { return FirstId(Blocks[i]) == ids::InternalParen; };
  // Blocks are ranges of Expression; when blocks go or come, Expression is put together
  // again at the end.
  bool changed = false;
  if (Blocks.size() >= 2 && FirstId(Blocks[0]) == PlusId && isBracket(1)) {
    Blocks.erase(Blocks.begin());
    changed = true;
  }
  if (Blocks.size() == 1 && isBracket(0)) {
    const TExpressionBlock bracket = Blocks[0];
    if (!Unwrap(bracket, nullptr)) return false;
  }
  if (Blocks.size() == 3 && FirstOf(Blocks[0]).Category == catSymbol && FirstId(Blocks[1]) == PlusId && isBracket(2)) {
    // x + (-(y)) is read as x - (y).
    const TExpressionBlock bracket = Blocks[2];
    const TExpressionBlock operand = Blocks[0];
    if (!Unwrap(bracket, &operand)) return false;
  }

  TOrlimoElement* nullBefore = nullptr;
  TOrlimoElement* nullAfter = nullptr;
  const TOrlimoElement& head = FirstOf(Blocks.front());
  if (NeedsLeftSide(head.StructureIndex)) {
    if (IsIn(LeftNullIds, head.Id)) {
      nullBefore = Keep(NewInternalElement(ids::Null));
    } else if (!IsIn(UnaryIds, head.Id)) {
      ReportSyntax(ErrorMode, TMsgKey::msg_e_left_side_missing, head);
      return false;
    }
  }
  const TOrlimoElement& tail = FirstOf(Blocks.back());
  if (NeedsRightSide(tail.StructureIndex)) {
    if (!IsIn(RightNullIds, tail.Id) && !IsIn(UnaryIds, tail.Id)) {
      ReportSyntax(ErrorMode, TMsgKey::msg_e_right_side_missing, tail);
      return false;
    }
    nullAfter = Keep(NewInternalElement(ids::Null));
  }
  if (!changed && !nullBefore && !nullAfter) return true;
  TRebuild rebuilt(Expression.size() + 2, Blocks.size() + 2);
  if (nullBefore) rebuilt.Add(OneElement(nullBefore));
  for (const TExpressionBlock& block : Blocks) rebuilt.Add(BlockElements(block));
  if (nullAfter) rebuilt.Add(OneElement(nullAfter));
  Expression = std::move(rebuilt.Items);
  Blocks = std::move(rebuilt.Blocks);
  return true;
}

// 2x, 2(x+1) and xy are products: an invisible multiplication goes between two blocks
// when neither needs the other as its operand.
void TExpressionBlocks::InsertInvisibleTimes() {
  const auto needed = [this](size_t i) {
    const TOrlimoElement& left = FirstOf(Blocks[i - 1]);
    const TOrlimoElement& right = FirstOf(Blocks[i]);
    return left.Id != ids::MatrixColumnSep && right.Id != ids::MatrixColumnSep &&
           !NeedsLeftSide(right.StructureIndex) && !NeedsRightSide(left.StructureIndex);
  };
  size_t first = 1;
  while (first < Blocks.size() && !needed(first)) ++first;
  if (first >= Blocks.size()) return;
  TRebuild rebuilt(Expression.size() + Blocks.size(), Blocks.size() * 2);
  for (size_t i = 0; i < Blocks.size(); ++i) {
    if (i >= first && needed(i)) {
      TOrlimoElement* const times = Keep(NewInternalElement(ids::InvisibleTimes));
      rebuilt.Add(OneElement(times));
    }
    rebuilt.Add(BlockElements(Blocks[i]));
  }
  Expression = std::move(rebuilt.Items);
  Blocks = std::move(rebuilt.Blocks);
}

void TExpressionBlocks::ComputePriorities() {
  for (TExpressionBlock& block : Blocks) block.Priority = ElementPriority(FirstOf(block));
}

// A function takes a following quotient into its argument (sin x/2 is the sine of x/2)
// unless the argument is bracketed; after the times-ten-to-the-power element a sign belongs
// to the exponent. Every function from the first one on sees the same blocks after it, so
// one pass from the first function does what looking from each function would.
void TExpressionBlocks::AdjustFunctionPriorities() {
  const int count = static_cast<int>(Blocks.size());
  const auto block = [this](int i) -> TExpressionBlock& { return Blocks[static_cast<size_t>(i)]; };
  int firstFunction = -1;
  for (int i = 0; i + 2 < count; ++i) {
    if (block(i).Priority != FunctionPriority || IsIn(BracketIds, FirstId(block(i + 1)))) continue;
    if (firstFunction < 0) firstFunction = i;
    if (FirstId(block(i)) == TenPowerId && block(i + 1).Priority == SumPriority)
      block(i + 1).Priority = ArgumentPriority;
  }
  if (firstFunction < 0) return;
  for (int j = firstFunction + 1; j + 1 < count; ++j)
    if (block(j).Priority == QuotientPriority && FirstOf(block(j + 1)).Category != catMath)
      block(j).Priority = ArgumentPriority;
}

int TExpressionBlocks::ChooseOperator() const {
  int chosen = 0;
  for (int i = 1; i < static_cast<int>(Blocks.size()); ++i)
    if (Blocks[static_cast<size_t>(i)].Priority < Blocks[static_cast<size_t>(chosen)].Priority) chosen = i;
  return chosen;
}

void TExpressionBlocks::BuildOperator(int chosen) {
  const TElements parts = BlockElements(Blocks[static_cast<size_t>(chosen)]);
  const TOrlimoElement& head = *parts[0];
  if (!IsNumberPart(head) || parts.size() == 1) {
    Operator = TOrlimoElement::CopyOf(head);
    return;
  }
  // A number of several characters becomes one element; its name is the number without
  // thousands commas. The texts are put together first and set once.
  std::string marker;
  std::string name;
  for (const TOrlimoElement* part : parts) {
    marker += part->Marker.str();
    if (part->Name != ThousandsCommaName) name += part->Marker.str();
  }
  Operator = NewInternalElement(ids::Number);
  Operator->Marker = marker;
  if (name == marker)
    Operator->Name = Operator->Marker;
  else
    Operator->Name = name;
  Operator->ParserName = Operator->Marker;
}

// Blocks first..last as one operand; false when the range is empty.
bool TExpressionBlocks::AddOperand(int first, int last) {
  if (last < first) return false;
  Operands.push_back({Blocks[static_cast<size_t>(first)].First, Blocks[static_cast<size_t>(last)].Last, -1});
  return true;
}

// The arguments of a structured operator: the rows of a matrix, or what lies between each
// two markers of the structure. False when one is empty.
bool TExpressionBlocks::AddArguments(const TExpressionBlock& block) {
  const TElements structure = BlockElements(block);
  const int count = static_cast<int>(structure.size());
  const auto add = [this, &block](int first, int last) {
    if (last < first) return false;
    Operands.push_back({block.First + first, block.First + last, -1});
    return true;
  };
  if (Operator->Id == ids::Matrix) {
    int first = 1;
    for (int i = 1; i < count - 1; ++i) {
      if (structure[static_cast<size_t>(i)]->Id != ids::MatrixRowSep) continue;
      if (!add(first, i - 1)) return false;
      first = i + 1;
    }
    return add(first, count - 2);
  }
  for (int at = 0;;) {
    const int partner = FindPartner(structure, at, false);
    if (partner < 0) return false;
    if (!add(at + 1, partner - 1)) return false;
    if (structure[static_cast<size_t>(partner)]->MarkerKind == mkClose) return true;
    at = partner;
  }
}

bool TExpressionBlocks::SplitOperands(int chosen) {
  const int count = static_cast<int>(Blocks.size());
  const auto block = [this](int i) -> const TExpressionBlock& { return Blocks[static_cast<size_t>(i)]; };
  int a = chosen;
  if (a > 0 && !AddOperand(0, a - 1)) return false;
  if (Operator->StructureType != 0 && !AddArguments(block(a))) return false;
  if (IsIn(ChainIds, Operator->Id)) {
    // a + b + c, a = b = c and 2*x*y are one node with several operands.
    const int priority = block(a).Priority;
    int32_t chainId = Operator->Id;
    for (int i = a + 1; i < count; ++i) {
      const TOrlimoElement& e = FirstOf(block(i));
      if (e.Category == catSymbol) continue;
      const bool sameOperator = e.Id == chainId && block(i).Priority == priority;
      if (sameOperator || (IsIn(MultiplicationIds, chainId) && IsIn(MultiplicationIds, e.Id))) {
        if (!AddOperand(a + 1, i - 1)) return false;
        a = i;
        chainId = e.Id;
      } else if (block(i).Priority < priority) {
        break;
      }
    }
  }
  return a == count - 1 || AddOperand(a + 1, count - 1);
}

// ---------------------------------------------------------------------------------------
// TOrlimoParser

TOrlimoParser::TOrlimoParser() : CurrentTree(std::make_unique<TOrlimoTree>()) {}

TOrlimoParser::~TOrlimoParser() = default;

std::unique_ptr<TOrlimoTree> TOrlimoParser::GetTree() const {
  return CurrentTree ? CurrentTree->Clone() : nullptr;
}

std::unique_ptr<TOrlimoTree> TOrlimoParser::TakeTree() {
  if (CurrentTree) {
    CurrentTree->GoToRoot();
    CurrentTree->ClearMark();
  }
  return std::move(CurrentTree);
}

bool TOrlimoParser::CheckBlanks(TOrlimoFormula& formula, int errorMode) {
  int right = -1;  // the nearest element after the scan position that is no blank
  for (int i = formula.Count() - 1; i >= 0; --i) {
    const TOrlimoElement& e = *formula[i];
    if (IsBlank(e)) continue;
    if (right >= 0 && right > i + 1) {
      if (e.Category == catSymbol && formula[right]->Category == catSymbol) {
        ReportError(Sender, errorMode, ecParserSyntax);
        return false;
      }
      formula.DeleteRange(i + 1, right - 1);
    }
    right = i;
  }
  return true;
}

bool TOrlimoParser::PrepareFormula(TOrlimoFormula& formula, int errorMode) {
  const int kind = formula.ClassifyRange(0, formula.Count());
  if (kind != 0 && kind != 2) ReportError(Sender, errorMode, ecParserSyntax);
  return kind != 0 || CheckBlanks(formula, errorMode);
}

bool TOrlimoParser::Parse(const TOrlimoFormula* formula, int errorMode) {
  if (!formula || formula->Empty()) return false;
  auto work = std::make_unique<TOrlimoFormula>();
  work->CopyFrom(*formula, 0, TCopyMode::Share);
  if (!PrepareFormula(*work, errorMode)) return false;
  CurrentTree = std::make_unique<TOrlimoTree>();
  TOrlimoTree& tree = *CurrentTree;
  // The nodes of one level wait as ranges of one run of elements, in the order the level
  // is walked; their operands make the run of the next level. Only a leaf below the root
  // gets a formula of its own: an operator's sub-expression lives on in its operands, and
  // keeping it as well would make deep nesting cost memory by the square of the line's
  // length. The elements the analyses make are kept by `blocks` until the leaves share them.
  struct TPending {
    size_t First;
    size_t Count;
  };
  std::vector<TOrlimoElement*> elements(work->Elements());
  std::vector<TPending> pending{{0, elements.size()}};
  std::vector<TOrlimoElement*> nextElements;
  std::vector<TPending> nextPending;
  tree.SetFormula(std::move(work));
  TExpressionBlocks blocks;
  // One level at a time: the children added while a level is walked are the next level.
  // Nothing here recurses, so deep nesting costs levels, not stack. The nodes of a level
  // are made one after another while the level above is walked in order, so each level is
  // a run of node indexes, walked in breadth-first order.
  int32_t level = 0;
  for (int first = tree.Root(), last = tree.Root(); first <= last; ++level) {
    nextElements.clear();
    nextPending.clear();
    const int next = tree.LastIndex() + 1;
    for (int node = first; node <= last; ++node) {
      tree.GoTo(node);
      const TPending& at = pending[static_cast<size_t>(node - first)];
      const TExpressionBlocks::TElements part(elements.data() + at.First, at.Count);
      if (!blocks.Analyze(part, errorMode)) {
        CurrentTree.reset();
        return false;
      }
      const int operands = blocks.OperandCount();
      for (int i = 0; i < operands; ++i) {
        const TExpressionBlocks::TElements operand = blocks.OperandElements(i);
        nextPending.push_back({nextElements.size(), operand.size()});
        nextElements.insert(nextElements.end(), operand.begin(), operand.end());
        tree.AddChild(nullptr);
      }
      tree.SetElement(blocks.TakeOperator());
      if (level > 0 && operands == 0) tree.SetFormula(SharedFormula(part));
    }
    first = next;
    last = tree.LastIndex();
    elements.swap(nextElements);
    pending.swap(nextPending);
  }
  // The selection is left as a walk of the levels would leave it: empty.
  tree.SelectLevel(level);
  return true;
}

}  // namespace orlimo
