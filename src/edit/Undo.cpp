#include "edit/Undo.h"

#include <algorithm>
#include <stdexcept>

#include "errors/Log.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

std::unique_ptr<TOrlimoUndoBuffer> NewRecord(int line, int column, bool grouped, TUndoKind kind) {
  auto record = std::make_unique<TOrlimoUndoBuffer>();
  record->UndoRecordKind = kind;
  record->Line = line;
  record->Column = column;
  record->Grouped = grouped;
  return record;
}

bool HoldsBlockMarker(const TOrlimoFormulaList& buffer) {
  for (int l = 0; l < buffer.Count(); ++l)
    for (const TOrlimoElement* e : buffer.Lines(l)->Elements())
      if (e->Id == ids::Block || e->Id == ids::BlockClose) return true;
  return false;
}

// Takes in a step of a longer edit.
void Then(TEditResult& total, const TEditResult& step) {
  if (!step.Done) return;
  total.Done = true;
  total.Lines.Add(step.Lines);
  total.Caret = step.Caret;
}

}  // namespace

void TLineChange::Add(const TLineChange& later) {
  if (later.Empty()) return;
  if (Empty()) {
    *this = later;
    return;
  }
  const int first = std::min(First, later.First);
  // The end of both, in the lines as this change left them.
  const int end = std::max(First + NewCount, later.First + later.OldCount);
  OldCount = end - (NewCount - OldCount) - first;
  NewCount = end + (later.NewCount - later.OldCount) - first;
  First = first;
}

void TOrlimoUndoStack::Push(std::unique_ptr<TOrlimoUndoBuffer> record) {
  if (!record->Grouped) ++Closed;
  Items.push_back(std::move(record));
  // The oldest step goes whole: its grouped records and the record that ends it.
  while (Steps() > Capacity && !Items.empty()) {
    const bool ends = !Items.front()->Grouped;
    if (ends) --Closed;
    Items.pop_front();
    if (ends) break;
  }
}

std::unique_ptr<TOrlimoUndoBuffer> TOrlimoUndoStack::Pop() {
  if (Items.empty()) return nullptr;
  std::unique_ptr<TOrlimoUndoBuffer> record = std::move(Items.back());
  Items.pop_back();
  if (!record->Grouped) --Closed;
  return record;
}

TUndoGroup::TUndoGroup(TEditHistory& history) : History(history) { ++History.GroupDepth; }

TUndoGroup::~TUndoGroup() {
  if (--History.GroupDepth > 0) return;
  auto records = std::move(History.GroupRecords);
  History.GroupRecords.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    if (i + 1 < records.size()) records[i]->Grouped = true;
    History.UndoStack.Push(std::move(records[i]));
  }
}

void TEditHistory::PushUndoRecord(int line, int column, bool grouped, TUndoKind kind,
                                  const TOrlimoFormulaList& content) {
  if (UndoNesting > 0 || !Recording) return;
  std::unique_ptr<TOrlimoUndoBuffer> record = NewRecord(line, column, grouped, kind);
  record->Content.AppendCopies(content);
  Record(std::move(record));
}

void TEditHistory::RecordRange(int line, int column, bool grouped, TUndoKind kind, int endColumn, int endLine) {
  if (UndoNesting > 0 || !Recording) return;
  std::unique_ptr<TOrlimoUndoBuffer> record = NewRecord(line, column, grouped, kind);
  if (CopyRangeToBuffer(Document, record->Content, {{line, column}, {endLine, endColumn}}, false))
    Record(std::move(record));
}

void TEditHistory::Record(std::unique_ptr<TOrlimoUndoBuffer> record) {
  if (UndoNesting > 0 || !Recording) return;
  if (GroupDepth > 0)
    GroupRecords.push_back(std::move(record));
  else
    UndoStack.Push(std::move(record));
  RedoStack.Clear();
}

void TEditHistory::Clear() {
  UndoStack.Clear();
  RedoStack.Clear();
  GroupRecords.clear();
}

void TEditHistory::Trim(TOrlimoFormula& line) const {
  if (!KeepTrailingBlanks) line.TrimTrailingBlanks();
}

TEditResult TEditHistory::Cut(const TTextRange& range, TOrlimoFormulaList& removed) {
  TOrlimoBuffer copy;
  if (!CopyRangeToBuffer(Document, copy, range, false)) return {};
  // The deletion starts at the start of the element under the start column.
  const TOrlimoFormula& first = *Document.Lines(range.Start.Line);
  const int index = ElementIndexAt(first, range.Start.Column);
  const TTextPos start{range.Start.Line, index < first.Count() ? first.PosOfIndex(index) : range.Start.Column};
  if (!Document.DeleteSelection(range.Start.Line, range.Start.Column, range.End.Line, range.End.Column)) return {};
  removed.AppendCopies(copy);
  return {true, {range.Start.Line, range.End.Line - range.Start.Line + 1, 1}, start};
}

TEditResult TEditHistory::DeleteRange(const TTextRange& range, TUndoMode mode) {
  std::unique_ptr<TOrlimoUndoBuffer> record =
      NewRecord(range.Start.Line, range.Start.Column, mode == umGrouped, TUndoKind::Deleted);
  const TEditResult result = Cut(range, record->Content);
  if (!result.Done) return result;
  record->Column = result.Caret.Column;
  Trim(*Document.Lines(range.Start.Line));
  if (mode == umRecord || mode == umGrouped) Record(std::move(record));
  return result;
}

bool TEditHistory::CopySelectionToBuffer(int slot, const TTextRange& selection, bool append) const {
  TOrlimoBuffer* buffer = FormulaBuffers().Slot(slot);
  return buffer && orlimo::CopySelectionToBuffer(Document, *buffer, selection, append);
}

TEditResult TEditHistory::CutSelectionToBuffer(int slot, const TTextRange& selection, bool append) {
  if (!CopySelectionToBuffer(slot, selection, append)) return {};
  return DeleteRange(selection, umRecord);
}

TEditResult TEditHistory::PasteBuffer(TUndoMode mode, int slot, bool adjust, TTextPos caret,
                                      std::optional<TTextRange> replaced) {
  TOrlimoBuffer* buffer = FormulaBuffers().Slot(slot);
  if (!buffer || buffer->Empty()) return {};
  const bool recorded = mode == umRecord || mode == umGrouped;

  TEditResult result;
  std::unique_ptr<TOrlimoUndoBuffer> deletion;
  if (replaced) {
    // Undone together with the paste's own record.
    deletion = NewRecord(replaced->Start.Line, replaced->Start.Column, true, TUndoKind::Deleted);
    result = Cut(*replaced, deletion->Content);
    if (result.Done) caret = result.Caret;
    deletion->Column = caret.Column;
  }
  if (!PasteAllowed(*buffer, caret)) {
    // A refused paste changes nothing: the selection comes back as it was (no blanks were
    // trimmed yet, so it goes back exactly).
    if (result.Done) Insert(deletion->Content, caret);
    return {};
  }
  if (result.Done) {
    Trim(*Document.Lines(caret.Line));
    if (recorded) Record(std::move(deletion));
  }

  if (adjust && Document.IsInText(caret.Line, caret.Column, false)) AdjustForText(*buffer);
  TTextPos at = caret;
  const TEditResult inserted = Insert(*buffer, at);
  Then(result, inserted);
  if (inserted.Done && recorded) PushUndoRecord(at.Line, at.Column, mode == umGrouped, TUndoKind::Inserted, *buffer);
  return result;
}

bool TEditHistory::PasteAllowed(const TOrlimoFormulaList& buffer, TTextPos caret) const {
  if (HoldsBlockMarker(buffer) && IsInsideBlock(Document, caret.Line, caret.Column)) return false;
  const TMatrixRange matrix = MatrixAtPos(Document, caret.Line, caret.Column);
  if (!matrix.Found) return true;
  if (Document.Lines(caret.Line)->IndexAtPos(caret.Column) == matrix.Start) return true;  // before the matrix
  // Into a cell: one line of mathematics, and no matrix.
  return buffer.Count() == 1 && buffer.Lines(0)->ClassifyRange(0, -1) == 0 && !FindMatrix(buffer, 0, 0, false).Found;
}

TEditResult TEditHistory::Insert(const TOrlimoFormulaList& content, TTextPos& at) {
  TOrlimoFormula* line = Document.Lines(at.Line);
  if (!line || content.Empty()) return {};
  const int length = line->TextLength();
  if (at.Column < 0) at.Column = length;
  if (at.Column > length) {
    // Blanks up to the caret; inside a text section they are text like their neighbours.
    const bool inText = Document.IsInText(at.Line, length, false);
    for (int i = length; i < at.Column; ++i) line->AddChar(' ', inText);
  }
  const int index = ElementIndexAt(*line, at.Column);
  if (index < line->Count()) at.Column = line->PosOfIndex(index);  // a column inside a marker: before it

  TOrlimoFormula tail;
  tail.CopyFrom(*line, index, TCopyMode::Move);
  line->CopyFrom(*content.Lines(0), 0, TCopyMode::Copy);
  const int lines = content.Count();
  for (int k = 1; k < lines; ++k) {
    line = Document.InsertLine(at.Line + k);
    line->CopyFrom(*content.Lines(k), 0, TCopyMode::Copy);
  }
  const TTextPos end{at.Line + lines - 1, line->TextLength()};
  line->CopyFrom(tail, 0, TCopyMode::Move);
  return {true, {at.Line, 1, lines}, end};
}

TEditResult TEditHistory::Remove(const TOrlimoFormulaList& content, TTextPos start) {
  const int lines = content.Count();
  TOrlimoFormula* first = Document.Lines(start.Line);
  TOrlimoFormula* last = Document.Lines(start.Line + lines - 1);
  if (lines == 0 || !first || !last) return {};
  if (start.Column < 0) start.Column = first->TextLength();
  const int endColumn = content.Lines(lines - 1)->TextLength() + (lines == 1 ? start.Column : 0);
  const int from = ElementIndexAt(*first, start.Column);
  const int to = ElementIndexAt(*last, endColumn);
  // The elements go whatever they are: they were inserted here, so taking them out again
  // restores what was before, and the document's own checks for a selection do not apply.
  if (lines == 1) {
    first->DeleteRange(from, to - 1);
  } else {
    first->DeleteRange(from, first->Count() - 1);
    last->DeleteRange(0, to - 1);
    first->CopyFrom(*last, 0, TCopyMode::Move);
    for (int l = start.Line + lines - 1; l > start.Line; --l) Document.DeleteLine(l);
  }
  Trim(*first);
  return {true, {start.Line, lines, 1}, start};
}

TEditResult TEditHistory::Join(int line, int column) {
  const TOrlimoFormula* f = Document.Lines(line);
  if (!f || line >= Document.Count() - 1) return {};
  // Blanks a split took from the end of the line come back up to the column.
  const int at = std::max(column, f->TextLength());
  Document.DeleteAt(line, at);
  return {true, {line, 2, 1}, {line, at}};
}

TEditResult TEditHistory::Split(int line, int column, bool trim) {
  const TOrlimoFormula* f = Document.Lines(line);
  if (!f) return {};
  const int at = column < 0 ? f->TextLength() : column;
  Document.SplitLine(line, at);
  if (trim) Document.Lines(line)->TrimTrailingBlanks();
  return {true, {line, 1, 2}, {line, at}};
}

TEditResult TEditHistory::ApplyUndoRecord(const TOrlimoUndoBuffer& record, bool redo) {
  ++UndoNesting;
  TEditResult result;
  TTextPos at{record.Line, record.Column};
  try {
    switch (record.UndoRecordKind) {
      case TUndoKind::Inserted:
        result = redo ? Insert(record.Content, at) : Remove(record.Content, at);
        break;
      case TUndoKind::Deleted:
        if (redo) {
          result = Remove(record.Content, at);
        } else {
          result = Insert(record.Content, at);
          result.Caret = at;  // before the restored elements, as after Delete
        }
        break;
      case TUndoKind::LineSplit:
        result = redo ? Split(record.Line, record.Column, true) : Join(record.Line, record.Column);
        break;
      case TUndoKind::LinesJoined:
        result = redo ? Join(record.Line, record.Column) : Split(record.Line, record.Column, !KeepTrailingBlanks);
        break;
    }
  } catch (const std::exception& e) {
    // A record that no longer fits its document changed what it could: whoever shows the
    // document shows all of it anew.
    WriteLog("TEditHistory", std::string("undo record failed: ") + e.what());
    result.Done = true;
    result.Resync = true;
  }
  --UndoNesting;
  return result;
}

TEditResult TEditHistory::UndoLast() {
  TEditResult result;
  while (std::unique_ptr<TOrlimoUndoBuffer> record = UndoStack.Pop()) {
    const TEditResult step = ApplyUndoRecord(*record, false);
    result.Resync |= step.Resync;
    Then(result, step);
    RedoStack.Push(std::move(record));
    if (UndoStack.Empty() || !UndoStack.Top()->Grouped) break;
  }
  return result;
}

TEditResult TEditHistory::RedoLast() {
  TEditResult result;
  while (std::unique_ptr<TOrlimoUndoBuffer> record = RedoStack.Pop()) {
    const TEditResult step = ApplyUndoRecord(*record, true);
    result.Resync |= step.Resync;
    Then(result, step);
    const bool grouped = record->Grouped;
    UndoStack.Push(std::move(record));
    if (!grouped) break;
  }
  return result;
}

}  // namespace orlimo
