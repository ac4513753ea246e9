// The editing session's selection commands (select elements, collapse, widen, narrow,
// replace), titles, duplicated lines, structure markers turned into blanks, and the
// selection and block services other windows use.
#include <algorithm>

#include "edit/EditOperation.h"
#include "edit/EditSession.h"
#include "model/Completion.h"
#include "model/DocumentFormat.h"
#include "model/ElementDictionary.h"
#include "model/Expressions.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

// Both separator marker kinds count alike. WidenSelection starts one level further out from a
// separator and never stops its scan on one.
bool IsSeparator(const TOrlimoElement* e) { return e->MarkerKind == mkSep || e->MarkerKind == mkSep2; }

// A null element counts as no block marker, so the result of GetElement can be passed straight in.
bool IsBlockMarker(const TOrlimoElement* e) { return e && (e->Id == ids::Block || e->Id == ids::BlockClose); }

// The width is the marker's character count; a null element has width 0.
int Width(const TOrlimoElement* e) { return e ? static_cast<int>(e->Marker.size()) : 0; }

// The first column after element index.
int EndOf(const TOrlimoFormula& line, int index) { return line.PosOfIndex(index) + Width(line[index]); }

// Just after a block's closing marker.
TTextPos BlockEnd(const TOrlimoFormulaList& document, const TBlockRange& block) {
  const TOrlimoFormula& line = *document.Lines(block.EndLine);
  // EndColumn may fall anywhere inside the closing marker. IndexAtPos finds that marker's element
  // and EndOf steps past all of it: a 3-character marker at column 10 gives column 13.
  return {block.EndLine, EndOf(line, line.IndexAtPos(block.EndColumn))};
}

}  // namespace

// --- Selection --------------------------------------------------------------------------

TEditChange TEditSession::SelectElements(int line, int first, bool caretAtStart, int count) {
  // The nested SelectElements call from NarrowByLevels adds to the caller's change, because only
  // the outermost TOperation resets it.
  TOperation operation(*this);
  const TOrlimoFormula* f = Doc.Lines(line);
  // Elements first through first+count-1 must all exist. On a 5-element line, first 3 with count 2
  // is accepted, but count 3 is refused.
  if (!f || count <= 0 || first < 0 || first + count > f->Count()) return operation.Result(false);
  const TTextPos start{line, f->PosOfIndex(first)};
  const TTextPos end{line, EndOf(*f, first + count - 1)};
  // Select puts the caret on its second argument, so caretAtStart makes the start the active end.
  if (caretAtStart)
    Select(end, start);
  else
    Select(start, end);
  return operation.Result(true);
}

TEditChange TEditSession::CollapseSelection(bool atStart) {
  TOperation operation(*this);
  const std::optional<TTextRange> selection = Selection();
  // Selection returns nothing when the anchor and active ends clamp to the same position, so an
  // empty selection is reported as not done.
  if (!selection) return operation.Result(false);
  AnchorPos.reset();
  // The ordered range decides where the caret goes, whichever end was active. ActivePos is left as
  // it was.
  CaretPos = atStart ? selection->Start : selection->End;
  return operation.Result(true);
}

std::unique_ptr<TOrlimoFormula> TEditSession::SelectedFormula() const {
  const std::optional<TTextRange> selection = Selection();
  // Only a selection within one line gives a formula; otherwise the result is null.
  if (!selection || selection->Start.Line != selection->End.Line) return nullptr;
  const TOrlimoFormula& line = *Doc.Lines(selection->Start.Line);
  const int first = line.IndexAtPos(selection->Start.Column);
  // End.Column - 1 is the last column inside the selection. For columns 2 to 5, this takes the
  // elements at columns 2 and 4, and every element between them.
  const int last = line.IndexAtPos(selection->End.Column - 1);
  if (first < 0 || last < first || last >= line.Count()) return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  formula->CopyFrom(line, first, TCopyMode::Copy, last - first + 1);
  return formula;
}

std::unique_ptr<TOrlimoFormula> TEditSession::SelectionAsFormula() const {
  const std::optional<TTextRange> selection = Selection();
  if (!selection) return nullptr;
  TOrlimoBuffer lines;
  // The range is copied through a buffer, and each buffered line is then moved in turn into the
  // single formula.
  if (!CopyRangeToBuffer(Doc, lines, *selection, false)) return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  for (int i = 0; i < lines.Count(); ++i) formula->CopyFrom(*lines.Lines(i), 0, TCopyMode::Move);
  return formula;
}

// The selection (or the caret's element) grows to the structure around it, or to the whole
// expression at the outermost level; then to a block of element 363 around the caret.
TEditChange TEditSession::WidenSelection() {
  TOperation operation(*this);
  const TTextPos caret = CaretPos;
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return operation.Result(false);
  const std::optional<TTextRange> selection = Selection();
  const bool selected = selection.has_value();
  const TTextPos oldStart = selected ? selection->Start : caret;
  const TTextPos oldEnd = selected ? selection->End : caret;
  // With a selection, this is the last column inside it; without one, it is the caret itself.
  const TTextPos last = selected ? TTextPos{oldEnd.Line, oldEnd.Column - 1} : caret;
  // Widening works only when the whole selection lies on the caret's line.
  if (oldStart.Line != caret.Line || last.Line != caret.Line) return operation.Result(false);
  const int s = line->IndexAtPos(oldStart.Column);
  const int e = line->IndexAtPos(last.Column);
  // A caret standing just after the selection belongs to its last element.
  const int c = line->IndexAtPos(selected && caret == oldEnd ? last.Column : caret.Column);
  const auto exists = [line](int i) { return i >= 0 && i < line->Count(); };
  // The start, the end and the caret's index must all name elements of the line; otherwise nothing
  // changes.
  if (!exists(s) || !exists(e) || !exists(c)) return operation.Result(false);
  const TOrlimoElement* caretElement = (*line)[c];
  const bool inBlock = caretElement->Id == ids::ExpressionEnd || IsBlockMarker(caretElement);
  // A caret on an expression end or a block marker may lie outside the selection, because the
  // block step can still widen around it. Any other caret must lie among the selected elements.
  if (!inBlock && (c < s || c > e)) return operation.Result(false);

  TTextPos newStart = oldStart, newEnd = oldEnd;
  bool changed = false;
  // The expression that holds the start, when the end lies in it too; else the whole line.
  TExpressionSplit split = SplitIntoExpressions(*line, s);
  TOrlimoFormula* work = line;
  int offset = 0;
  // The expression is used only if it also holds e. With an expression starting at line index 7
  // and holding 4 elements: s=8, e=10 gives ws=1, we=3, which fits; e=11 gives 4, which does not,
  // so the whole line is used.
  if (split.Index >= 0 && split.Expressions) {
    TOrlimoFormula* expression = split.Expressions->Lines(split.Expression);
    const int start = split.Starts[static_cast<size_t>(split.Expression)];
    if (expression && e - start < expression->Count()) {
      work = expression;
      offset = start;
    }
  }
  // When levels cannot be computed, no structural step happens and the block step below is tried.
  if (work->ComputeLevels()) {
    int ws = s - offset, we = e - offset;
    int level = (*work)[ws]->NestingLevel;
    // A start on a closing marker or a separator counts one level further out, but never below
    // zero.
    if ((*work)[ws]->MarkerKind == mkClose || IsSeparator((*work)[ws])) level = std::max(0, level - 1);
    const auto stops = [&](int i) { return (*work)[i]->NestingLevel > level && !IsSeparator((*work)[i]); };
    // The start steps back at least once. It ends on the first element deeper than the reference
    // level, or at index 0, and that element is included.
    do {
      if (ws == 0) break;
      --ws;
    } while (!stops(ws));
    while (!stops(we) && we < work->Count() - 1) ++we;
    newStart = {caret.Line, line->PosOfIndex(ws + offset)};
    newEnd = {caret.Line, EndOf(*line, we + offset)};
    // Without a prior selection, any range counts as growth. With one, the range must differ from
    // it.
    changed = !selected || newStart != oldStart || newEnd != oldEnd;
  }
  // The block step is taken when the structure gave no growth, or when the caret rests on a block
  // marker.
  if (!changed || IsBlockMarker(caretElement)) {
    const TBlockRange block = FindBlockAround(Doc, caret.Line, caret.Column);
    if (!block.Found) return operation.Result(false);
    newStart = {block.StartLine, block.StartColumn};
    newEnd = BlockEnd(Doc, block);
  }
  // The state from before and the new range are both kept. NarrowSelection can undo the step
  // exactly, as long as the selection still equals that range.
  Widenings.push_back({CaretPos, AnchorPos, ActivePos, {newStart, newEnd}});
  // The caret at the start, inside the selection, so that the next widening goes on from it.
  Select(newEnd, newStart);
  return operation.Result(true);
}

// Right after a widening, narrowing gives back the selection (or the caret) from before it;
// otherwise the selection shrinks around the caret's element by structure levels.
TEditChange TEditSession::NarrowSelection() {
  TOperation operation(*this);
  const std::optional<TTextRange> selection = Selection();
  if (!selection) return operation.Result(false);
  // A selection that differs from the last widening's result means the history no longer applies,
  // so it is cleared below. Result also clears it after any text change.
  if (!Widenings.empty() && Widenings.back().After == *selection) {
    CaretPos = Widenings.back().Caret;
    AnchorPos = Widenings.back().Anchor;
    ActivePos = Widenings.back().Active;
    Widenings.pop_back();
    return operation.Result(true);
  }
  Widenings.clear();
  NarrowByLevels();
  // The operation reports done even when NarrowByLevels found nothing to shrink.
  return operation.Result(true);
}

void TEditSession::NarrowByLevels() {
  const TTextPos caret = CaretPos;
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  const std::optional<TTextRange> selection = Selection();
  if (!line || !selection) return;
  const TTextPos start = selection->Start;
  const TTextPos end = selection->End;
  const TTextPos last{end.Line, end.Column - 1};
  // A caret just after the selection counts as resting on its last element, as in WidenSelection.
  const int c = line->IndexAtPos(caret == end ? last.Column : caret.Column);
  const TOrlimoElement* caretElement = line->GetElement(c);
  // On a block marker, narrowing only drops the selection and keeps the caret.
  if (IsBlockMarker(caretElement)) {
    AnchorPos.reset();
    return;
  }
  const TBlockRange block = FindBlockAround(Doc, caret.Line, caret.Column);
  if (block.Found && start == TTextPos{block.StartLine, block.StartColumn} && end == BlockEnd(Doc, block)) {
    // From the whole block to the expression of the caret's line that holds the caret.
    const TExpressionSplit split = SplitIntoExpressions(*line, ElementIndexAt(*line, caret.Column));
    const TOrlimoFormula* expression = split.Expressions ? split.Expressions->Lines(split.Expression) : nullptr;
    if (split.Index >= 0 && expression)
      SelectElements(caret.Line, split.Starts[static_cast<size_t>(split.Expression)], true, expression->Count());
    return;
  }
  if (start.Line != caret.Line || last.Line != caret.Line || !caretElement) return;
  const int s = line->IndexAtPos(start.Column);
  const int e = line->IndexAtPos(last.Column);
  if (s < 0 || e < 0 || e >= line->Count() || c < s || c > e || !line->ComputeLevels()) return;
  // A structure marker belongs to the level outside the one it opens or closes.
  const int levelOf = caretElement->NestingLevel - (caretElement->IsStructureMarker() ? 1 : 0);
  // The deeper of the two ends decides how far out the selection reaches. The caret's element must
  // lie below that, or nothing changes.
  const int outer = std::max((*line)[s]->NestingLevel, (*line)[e]->NestingLevel);
  if (levelOf >= outer) return;
  int newStart = s, newEnd = e;
  // When the caret is exactly one level in and rests on the structure's opening (or closing)
  // marker, that end shrinks to the caret's own element. Otherwise FindLevel searches from the
  // caret for the bound at the outer level.
  const bool nextLevelOut = levelOf + 1 == outer;
  if (levelOf < (*line)[s]->NestingLevel)
    newStart = nextLevelOut && caretElement->MarkerKind == mkOpen ? c : line->FindLevel(c, outer, true);
  if (levelOf < (*line)[e]->NestingLevel)
    newEnd = nextLevelOut && caretElement->MarkerKind == mkClose ? c : line->FindLevel(c, outer, false);
  // The anchor is at the end and the caret at the start, so the caret ends up inside the new
  // selection.
  Select({caret.Line, EndOf(*line, newEnd)}, {caret.Line, line->PosOfIndex(newStart)});
}

TEditChange TEditSession::ReplaceSelection(const TOrlimoFormula& formula, bool caretAtStart) {
  TOperation operation(*this);
  TOrlimoBuffer& buffer = FormulaBuffers()[ReplaceSlot];
  buffer.Clear();
  // The formula is turned into paste XML for the caret's position and goes through the same paste
  // as the clipboard. Unless blocks are persistent, Paste replaces the selection.
  buffer.LoadFromString(FormulaPasteXml(Doc, CaretPos.Line, CaretPos.Column, formula));
  const bool pasted = Paste(umRecord, ReplaceSlot, true);
  // The caret moves back by the length of the formula's text from element 0, never below column 0.
  if (caretAtStart) CaretPos.Column = std::max(0, CaretPos.Column - static_cast<int>(formula.GetText(0).size()));
  AnchorPos.reset();
  return operation.Result(pasted);
}

// --- Titles, lines and markers ----------------------------------------------------------

TEditChange TEditSession::ToggleTitle(int level) {
  TOperation operation(*this);
  // Only title levels 1 to 4 exist; any other value is refused.
  if (level < 1 || level > 4) return operation.Result(false);
  TTextPos caret = CaretPos;
  const TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line || MatrixAtPos(Doc, caret.Line, caret.Column).Found) return operation.Result(false);
  int index = ElementIndexAt(*line, caret.Column);
  // The nested insertion of a text opening is part of this change, and its undo records are part
  // of the history.
  if (!InTextSection() && !IsTextOpen(line->GetElement(index))) {
    if (!InsertAtCaret(TextOpenId(), {}).Done) return operation.Result(false);
    // The caret stands just after the new section's opening marker.
    caret = CaretPos;
    // Column - 1 lands on the opening marker just inserted, which is the element that carries the
    // title level.
    index = line->IndexAtPos(caret.Column - 1);
  }
  const int current = Doc.GetTitleLevel(caret.Line, index).value_or(0);
  // Asking for the level the element already has removes the title; any other level replaces it.
  Doc.SetTitleLevel(caret.Line, index, current == level ? 0 : level);
  Touched({caret.Line, 1, 1});
  Change.Restyled = true;
  return operation.Result(true);
}

// Removes the line's blanks of mathematics. Blanks of text are words' gaps and stay.
TEditChange TEditSession::RefreshLine(int line) {
  TOperation operation(*this);
  TOrlimoFormula* f = Doc.Lines(line);
  if (!f) return operation.Result(false);
  // The loop runs from the end so that each deletion leaves the lower indices still to visit
  // unchanged.
  for (int i = f->Count() - 1; i >= 0; --i)
    if ((*f)[i]->Id == SpaceId) f->DeleteElement(i);
  // Change.Lines.Add is used instead of Touched, so IsModified stays as it was. No undo record is
  // written here.
  Change.Lines.Add({line, 1, 1});
  return operation.Result(true);
}

TEditChange TEditSession::DuplicateLine() {
  TOperation operation(*this);
  const int line = CaretPos.Line;
  AnchorPos.reset();
  if (line == Doc.Count() - 1) {
    // The last line first gets a line after it (a step of undo of its own).
    CaretPos = {line, Doc.Lines(line)->TextLength()};
    // The inserted line break gives the copy range below a following line to end at.
    InsertAtCaret(0, "\r");
  }
  TOrlimoBuffer& copy = FormulaBuffers()[UndoSlot];
  // The range from column 0 of the line to column 0 of the next takes in the line together with
  // its break.
  CopyRangeToBuffer(Doc, copy, {{line, 0}, {line + 1, 0}}, false);
  CaretPos = {line + 1, 0};
  AnchorPos.reset();
  {
    // One undo step takes both copies away.
    const TUndoGroup group(Edits);
    Paste(umRecord, UndoSlot, true);
    // After each paste, the mathematics blanks are removed from the line before the caret.
    RefreshLine(CaretPos.Line - 1);
    Paste(umRecord, UndoSlot, true);
    RefreshLine(CaretPos.Line - 1);
  }
  // The caret ends at column 0 of the line just above the caret's position after the second paste.
  CaretPos = {CaretPos.Line - 1, 0};
  return operation.Result(true);
}

// Each marker of the structure at the caret becomes one blank; the contents stay.
TEditChange TEditSession::DeleteStructureMarkers() {
  TOperation operation(*this);
  // Unless blocks are persistent, a selection refuses this command and beeps.
  if (!PersistentBlocks && HasSelection()) {
    Refuse();
    return operation.Result(false);
  }
  const TTextPos caret = CaretPos;
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  const int index = line ? line->IndexAtPos(caret.Column) : -1;
  const TOrlimoElement* e = line ? line->GetElement(index) : nullptr;
  if (!e) return operation.Result(false);
  // A text marker counts only when the element after it is a text-section marker.
  if (e->IsTextMarker() && !IsTextSectionMarker(line->GetElement(index + 1))) {
    Refuse();
    return operation.Result(false);
  }
  // An element with StructureType 0 belongs to no structure, so there is nothing to blank.
  if (e->StructureType == 0) return operation.Result(false);
  std::vector<int> markers{index};
  for (const bool backward : {false, true})
    for (int i = index, n = 0; n < 3 && (i = line->FindPartner(i, backward)) >= 0; ++n) markers.push_back(i);

  const TUndoGroup group(Edits);
  for (const int i : markers) {
    // One element for one: the indices of the others stay where they were.
    const int column = line->PosOfIndex(i);
    // Each replacement is recorded as a deletion followed by the insertion of one blank, all
    // inside the one undo group.
    Edits.RecordRange(caret.Line, column, false, TUndoKind::Deleted, column + Width((*line)[i]), caret.Line);
    line->DeleteElement(i);
    line->InsertChar(i, ' ', false);
    Edits.RecordRange(caret.Line, column, false, TUndoKind::Inserted, column + 1, caret.Line);
  }
  Touched({caret.Line, 1, 1});
  // The caret keeps its column, now on the blank or element there.
  CaretPos = Snap(caret, true);
  return operation.Result(true);
}

TEditChange TEditSession::CompleteAllLines() {
  TOperation operation(*this);
  for (int i = 0; i < Doc.Count(); ++i) CompleteAll(*Doc.Lines(i));
  // Completion keeps the characters but merges elements: the records no longer match them.
  Edits.Clear();
  // Every line is reported as changed. As in RefreshLine, IsModified is left untouched.
  Change.Lines.Add({0, Doc.Count(), Doc.Count()});
  Change.Restyled = true;
  return operation.Result(true);
}

std::unique_ptr<TOrlimoFormulaList> TEditSession::ExportBlock(bool trim) const {
  // An empty document, or one with a single empty line, has nothing to export.
  if (Doc.Empty() || (Doc.Count() == 1 && Doc.Lines(0)->Empty())) return nullptr;
  const TOrlimoFormula* line = Doc.Lines(CaretPos.Line);
  if (!line) return nullptr;
  const int index = ElementIndexAt(*line, CaretPos.Column);
  std::unique_ptr<TOrlimoFormulaList> block;
  // On a block's opening marker the whole block is copied. Anywhere else, the caret's expression
  // becomes a one-line list.
  if (const TOrlimoElement* e = line->GetElement(index); e && e->Id == ids::Block) {
    block = CopyBlock(Doc, CaretPos.Line, index);
  } else {
    const TExpressionSplit split = SplitIntoExpressions(*line, index);
    if (!split.Expressions || !split.Expressions->Lines(split.Expression)) return nullptr;
    block = std::make_unique<TOrlimoFormulaList>();
    block->AddLine()->CopyFrom(*split.Expressions->Lines(split.Expression), 0, TCopyMode::Copy);
  }
  if (!block || block->Empty()) return nullptr;
  TOrlimoFormula& first = *block->Lines(0);
  TOrlimoFormula& last = *block->Lines(block->Count() - 1);
  const auto lastIs = [&last](int32_t id) { return !last.Empty() && last[last.Count() - 1]->Id == id; };
  if (trim) {
    // The order matters: a trailing expression end goes first, so that a closing block marker in
    // front of it becomes last and is removed too.
    if (lastIs(ids::ExpressionEnd)) last.DeleteElement(last.Count() - 1);
    if (!first.Empty() && first[0]->Id == ids::Block) first.DeleteElement(0);
    if (lastIs(ids::BlockClose)) last.DeleteElement(last.Count() - 1);
  }
  // When the last remaining element opens a text section, no block is given.
  if (!last.Empty() && IsTextOpen(last[last.Count() - 1])) return nullptr;
  return block;
}

}  // namespace orlimo
