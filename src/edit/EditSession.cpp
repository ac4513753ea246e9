// The editing session's state, insertion, deletion, buffers, undo, clipboard and caret moves.
// The selection commands, titles and structures are in EditSelection.cpp.
#include "edit/EditSession.h"

#include "edit/EditOperation.h"

#include <algorithm>

#include "model/Completion.h"
#include "model/DocumentFormat.h"
#include "model/ElementDictionary.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

const TOrlimoFormulaList NoElements;

// Delete never removes these: text-section markers, the matrix's markers and separators,
// and the markers of a block.
bool IsProtected(const TOrlimoElement& e) {
  return e.IsTextMarker() || e.Id == ids::Matrix || e.Id == MakeElementId(ids::Matrix, mkClose) ||
         e.Id == ids::MatrixColumnSep || e.Id == ids::MatrixRowSep || e.Id == ids::Block || e.Id == ids::BlockClose;
}

// Whether a position inside a matrix is anywhere but on the matrix's opening marker.
bool InsideMatrix(const TOrlimoFormulaList& document, TTextPos at) {
  const TMatrixRange matrix = MatrixAtPos(document, at.Line, at.Column);
  return matrix.Found && document.Lines(at.Line)->IndexAtPos(at.Column) != matrix.Start;
}

int Width(const TOrlimoElement* e) { return e ? static_cast<int>(e->Marker.size()) : 0; }

int LeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(first);
}

}  // namespace

TEditSession::TEditSession(TLineMode mode) : LineMode(mode) {
  Doc.AddLine();
  if (mode != TLineMode::Document) {
    // A one-line edit keeps what is typed as it is, and has no undo.
    Edits.KeepTrailingBlanks = true;
    Edits.Recording = false;
  }
}

// --- State ------------------------------------------------------------------------------

void TEditSession::SetCaret(TTextPos pos, bool keepSelection) {
  if (!PersistentBlocks && !keepSelection) AnchorPos.reset();
  CaretPos = pos;
}

void TEditSession::Select(TTextPos anchor, TTextPos active) {
  AnchorPos = anchor;
  ActivePos = active;
  CaretPos = active;
}

std::optional<TTextRange> TEditSession::Selection() const {
  if (!AnchorPos) return std::nullopt;
  const auto clamped = [this](TTextPos p) {
    p.Line = std::clamp(p.Line, 0, Doc.Count() - 1);
    p.Column = std::clamp(p.Column, 0, Doc.Lines(p.Line)->TextLength());
    return p;
  };
  const TTextPos a = clamped(*AnchorPos);
  const TTextPos b = clamped(ActivePos);
  if (a == b) return std::nullopt;
  return TTextRange{std::min(a, b), std::max(a, b)};
}

void TEditSession::SetKeepTrailingBlanks(bool keep) {
  if (LineMode == TLineMode::Document) Edits.KeepTrailingBlanks = keep;
}

bool TEditSession::InTextSection(std::optional<TTextPos> at) const {
  const TTextPos pos = at.value_or(CaretPos);
  return Doc.IsInText(pos.Line, pos.Column, false);
}

void TEditSession::Touched(const TLineChange& lines) {
  Change.Lines.Add(lines);
  IsModified = true;
}

void TEditSession::Refuse() { Change.Beep = true; }

bool TEditSession::TooLong(const TOrlimoFormula& line) const {
  return !Wrap && LineMode == TLineMode::Document && line.TextLength() > MaxLineLength;
}

void TEditSession::Trim(TOrlimoFormula& line) const {
  if (!KeepTrailingBlanks()) line.TrimTrailingBlanks();
}

void TEditSession::Apply(const TEditResult& result) {
  if (!result.Done) return;
  Touched(result.Lines);
  Change.Resync |= result.Resync;
  CaretPos = result.Caret;
  AnchorPos.reset();
}

// --- Files ------------------------------------------------------------------------------

void TEditSession::Load(const std::filesystem::path& fileName) {
  Doc.Clear();
  Doc.LoadFromFile(fileName);
  Restart();
  IsModified = false;
}

bool TEditSession::Save(const std::filesystem::path& fileName, bool clearUndo) {
  if (!Doc.SaveToFile(fileName)) return false;
  if (clearUndo) Edits.UndoStack.Clear();
  Edits.RedoStack.Clear();
  IsModified = false;
  return true;
}

void TEditSession::Assign(const TOrlimoFormulaList& lines) {
  Doc.Clear();
  Doc.AppendCopies(lines);
  Restart();
}

// New lines: at least one, the caret at the start, no selection and no history.
void TEditSession::Restart() {
  if (Doc.Empty()) Doc.AddLine();
  CaretPos = {};
  AnchorPos.reset();
  Edits.Clear();
  Widenings.clear();
}

// --- Insertion --------------------------------------------------------------------------

// What typing replaces (the selection, or in overwrite mode the element at the caret) is
// undone in one step with what was typed; when nothing was typed after all, its deletion
// stays a step of its own.
TEditChange TEditSession::InsertAtCaret(int32_t id, std::string_view text) {
  TOperation operation(*this);
  const bool lineBreak = id == 0 && text == "\r";
  if (lineBreak && LineMode != TLineMode::Document) return operation.Result(false);
  const TUndoGroup group(Edits);
  if (!PersistentBlocks && HasSelection()) DeleteSelection(umRecord);
  if (Overwrite && !lineBreak && LineMode == TLineMode::Document) {
    const TOrlimoFormula* line = Doc.Lines(CaretPos.Line);
    if (line && CaretPos.Column < line->TextLength()) DeleteAtCaret();
  }
  return operation.Result(InsertTyped(id, text));
}

bool TEditSession::InsertTyped(int32_t id, std::string_view text) {
  const TOrlimoFormula* line = Doc.Lines(CaretPos.Line);
  if (!line || (id == 0 && text.empty())) return false;
  if (LineMode != TLineMode::Document) return InsertIntoLine(id, text);
  if (id == 0 && text == "\r") return InsertLineBreak(CaretPos);
  // A blank at the end of a line would be trimmed again: the caret only moves on.
  if (id == 0 && text == " " && !KeepTrailingBlanks() && CaretPos.Column >= line->TextLength()) {
    if (Wrap || CaretPos.Column < MaxLineLength) ++CaretPos.Column;
    AnchorPos.reset();
    return false;
  }
  if (id == ids::Matrix) {
    // A matrix is made with its dimensions by whoever can ask for them.
    const bool inserted = InsertMatrix && InsertMatrix(*this);
    if (!inserted && !InsertMatrix) Refuse();
    return inserted;
  }
  return InsertElements(id, text, CaretPos);
}

// A search or replacement expression: characters become elements as in a document
// (completed in mathematics), or bare text characters in text; elements by id as asked.
bool TEditSession::InsertIntoLine(int32_t id, std::string_view text) {
  CaretPos.Line = 0;
  if (LineMode == TLineMode::MathLine || id != 0) return InsertElements(id, text, CaretPos);
  TOrlimoFormula& line = *Doc.Lines(0);
  const int index = ElementIndexAt(line, CaretPos.Column);
  const TOrlimoElement* e = line.InsertChar(index, text[0], true);
  CaretPos.Column = line.PosOfIndex(index) + Width(e);
  AnchorPos.reset();
  Touched({0, 1, 1});
  Change.Echo = e;
  return true;
}

bool TEditSession::InsertLineBreak(TTextPos at) {
  if (InsideMatrix(Doc, at)) {
    Refuse();
    return false;
  }
  const TOrlimoFormula& broken = *Doc.Lines(at.Line);
  const int column = std::min(at.Column, broken.TextLength());
  // The new line is indented as far as the broken one, up to the break.
  const int indent = Rules.AutoIndent ? std::min(column, LeadingBlanks(broken.GetText(0))) : 0;
  Doc.SplitLine(at.Line, at.Column);
  Trim(*Doc.Lines(at.Line));
  Edits.PushUndoRecord(at.Line, at.Column, false, TUndoKind::LineSplit, NoElements);
  TOrlimoFormula& next = *Doc.Lines(at.Line + 1);
  if (indent > 0 && !next.Empty()) {
    const bool inText = Doc.IsInText(at.Line + 1, 0, false);
    for (int i = 0; i < indent; ++i) next.InsertChar(0, ' ', inText);
    // Undone with the break (the insertion's group), so that undo joins the line as it was.
    Edits.RecordRange(at.Line + 1, 0, false, TUndoKind::Inserted, indent, at.Line + 1);
  }
  // An empty new line keeps the indentation as virtual blanks.
  CaretPos = {at.Line + 1, indent};
  AnchorPos.reset();
  Touched({at.Line, 1, 2});
  return true;
}

bool TEditSession::InsertElements(int32_t id, std::string_view text, TTextPos at) {
  TOrlimoFormula& f = *Doc.Lines(at.Line);
  int column = at.Column;
  const bool inText = Doc.IsInText(at.Line, column, false);
  const TOrlimoElement* typed = id == 0 && !inText ? TypedCharEntry(text[0]) : nullptr;
  const bool textSection = id == TextOpenId() || id == -3 || IsTextOpen(typed);
  if (textSection && InsideMatrix(Doc, at)) {
    Refuse();
    return false;
  }

  const int countBefore = f.Count();
  const int lengthBefore = f.TextLength();
  const std::string shown = Doc.InsertAt(at.Line, column, text, id);
  if (shown.empty()) return false;
  // A line may not grow past the limit: what the insertion added goes again, from the
  // blanks that reached the column on.
  if (TooLong(f)) {
    const int first = f.IndexAtPos(std::min(column, lengthBefore));
    f.DeleteRange(first, first + f.Count() - countBefore - 1);
    Refuse();
    return false;
  }

  int inserted = static_cast<int>(shown.size());
  const TOrlimoElement* e = f.ElementAtPos(column);
  bool completed = false;
  if (e && !IsTextSectionMarker(e) && Rules.InsertAll && e->MarkerKind == mkOpen) {
    // The whole structure at once: its separators and its closing marker follow.
    for (const int32_t request : {-1, -1, -2}) {
      const std::string more = Doc.InsertAt(at.Line, column + inserted, {}, request);
      if (more.empty()) continue;
      if (TooLong(f)) {
        f.DeleteElement(f.IndexAtPos(column + inserted));
        Refuse();
        break;
      }
      inserted += static_cast<int>(more.size());
    }
  } else if (Rules.AutomaticCompletion && id == 0 && !inText && CompletesAfterTyping(e)) {
    int index = f.IndexAtPos(column);
    completed = CompleteAt(f, index);
  }
  if (completed) {
    // The caret goes after the element the character became part of. The records hold the
    // single characters, which no longer exist.
    column = Snap({at.Line, column}, true).Column;
    Edits.Clear();
  } else {
    // The whole insertion, a partner the document added included, is one step of undo.
    Edits.RecordRange(at.Line, column, false, TUndoKind::Inserted, column + inserted, at.Line);
  }
  e = f.ElementAtPos(column);
  CaretPos = {at.Line, column + Width(e)};
  AnchorPos.reset();
  Touched({at.Line, 1, 1});
  Change.Echo = e;
  return true;
}

// --- Deletion ---------------------------------------------------------------------------

TEditChange TEditSession::DeleteForward() {
  TOperation operation(*this);
  if (!PersistentBlocks && HasSelection()) return operation.Result(DeleteSelection(umRecord));
  return operation.Result(DeleteAtCaret());
}

bool TEditSession::DeleteAtCaret() {
  const TTextPos caret = CaretPos;
  TOrlimoFormula* f = Doc.Lines(caret.Line);
  if (!f) return false;
  const int index = f->IndexAtPos(caret.Column);
  const TOrlimoElement* e = f->GetElement(index);
  if (LineMode != TLineMode::Document) {
    // An expression's elements all go alike; there is no line to join.
    if (!e) return false;
    const int start = f->PosOfIndex(index);
    f->DeleteElement(index);
    CaretPos = {caret.Line, start};
    Touched({caret.Line, 1, 1});
    return true;
  }
  if (e) {
    if (IsProtected(*e) || e->Marker.empty()) return false;
    const int start = f->PosOfIndex(index);
    Edits.RecordRange(caret.Line, start, false, TUndoKind::Deleted, start + Width(e), caret.Line);
    Doc.DeleteAt(caret.Line, start);
    Trim(*f);
    CaretPos = {caret.Line, start};
    Touched({caret.Line, 1, 1});
    return true;
  }
  // At or beyond the end of a line the next line joins it (blanks fill a gap first).
  if (caret.Line + 1 >= Doc.Count()) return false;
  Edits.PushUndoRecord(caret.Line, caret.Column, false, TUndoKind::LinesJoined, NoElements);
  Doc.DeleteAt(caret.Line, caret.Column);
  Touched({caret.Line, 2, 1});
  return true;
}

TEditChange TEditSession::DeleteBackward(TUndoMode mode) {
  TOperation operation(*this);
  if (!PersistentBlocks && HasSelection()) return operation.Result(DeleteSelection(mode));
  const TTextPos caret = CaretPos;
  TTextPos target{caret.Line, caret.Column - 1};
  if (caret.Column == 0) {
    if (caret.Line == 0 || LineMode != TLineMode::Document) return operation.Result(false);
    target = {caret.Line - 1, Doc.Lines(caret.Line - 1)->TextLength()};
  } else if (!Doc.ElementAt(target.Line, target.Column)) {
    // Beyond the line's end there is nothing to delete: the caret only moves.
    SetCaret(target);
    return operation.Result(false);
  }
  SetCaret(Snap(target, true));
  const bool deleted = DeleteAtCaret();
  // A protected element stays, and so does the caret after it.
  if (!deleted) CaretPos.Column += Width(Doc.ElementAt(CaretPos.Line, CaretPos.Column));
  return operation.Result(deleted);
}

TEditChange TEditSession::DeleteSelectedRange(TUndoMode mode) {
  TOperation operation(*this);
  return operation.Result(DeleteSelection(mode));
}

bool TEditSession::DeleteSelection(TUndoMode mode) {
  const std::optional<TTextRange> selection = Selection();
  if (!selection) return false;
  // With persistent blocks the selection may lie anywhere; only one around the caret goes.
  if (PersistentBlocks && (CaretPos < selection->Start || selection->End < CaretPos)) {
    Refuse();
    return false;
  }
  const TEditResult result = Edits.DeleteRange(*selection, mode);
  if (!result.Done) {
    Refuse();
    return false;
  }
  Apply(result);
  return true;
}

// --- Buffers and undo -------------------------------------------------------------------

bool TEditSession::CopySelectionToBuffer(int slot, bool append) const {
  const std::optional<TTextRange> selection = Selection();
  return selection && Edits.CopySelectionToBuffer(slot, *selection, append);
}

TEditChange TEditSession::CutSelectionToBuffer(int slot, bool append) {
  TOperation operation(*this);
  return operation.Result(CopySelectionToBuffer(slot, append) && DeleteSelection(umRecord));
}

TEditChange TEditSession::PasteBuffer(TUndoMode mode, int slot, bool adjust) {
  TOperation operation(*this);
  return operation.Result(Paste(mode, slot, adjust));
}

bool TEditSession::Paste(TUndoMode mode, int slot, bool adjust) {
  std::optional<TTextRange> replaced;
  if (!PersistentBlocks) replaced = Selection();
  const TEditResult result = Edits.PasteBuffer(mode, slot, adjust, CaretPos, replaced);
  Apply(result);
  return result.Done;
}

TEditChange TEditSession::Undo() {
  TOperation operation(*this);
  const TEditResult result = Edits.UndoLast();
  Apply(result);
  return operation.Result(result.Done);
}

TEditChange TEditSession::Redo() {
  TOperation operation(*this);
  const TEditResult result = Edits.RedoLast();
  Apply(result);
  return operation.Result(result.Done);
}

// --- Clipboard --------------------------------------------------------------------------

std::optional<TClipboardContent> TEditSession::CopyToClipboard(bool cut, TEditChange* change) {
  TOperation operation(*this);
  TOrlimoBuffer& buffer = FormulaBuffers()[ClipboardSlot];
  buffer.Clear();
  const bool copied = CopySelectionToBuffer(ClipboardSlot, false) && (!cut || DeleteSelection(umRecord));
  if (change) *change = operation.Result(copied);
  if (!copied || buffer.Empty()) return std::nullopt;
  return TClipboardContent{buffer.SaveToString(), buffer.PlainText()};
}

TEditChange TEditSession::PasteXml(std::string_view xml) {
  TOperation operation(*this);
  if (xml.empty()) return operation.Result(false);
  TOrlimoBuffer& buffer = FormulaBuffers()[ClipboardSlot];
  buffer.Clear();
  buffer.LoadFromString(xml);
  return operation.Result(Paste(umRecord, ClipboardSlot, true));
}

TEditChange TEditSession::PastePlainText(std::string_view text, int lineLength) {
  if (text.empty()) return TOperation(*this).Result(false);
  return PasteXml(PlainTextToClipboardXml(text, lineLength, LineLengthLimit()));
}

// --- Caret moves ------------------------------------------------------------------------

TTextPos TEditSession::Snap(TTextPos pos, bool backward) const {
  const TOrlimoFormulaList::TSnap snap = Doc.SnapToElement(pos.Line, pos.Column, backward, true);
  return {pos.Line, snap.Column};
}

// Forward snapping only for a move to the right on the same line; every other move snaps
// backward, so the caret never rests inside a multi-character marker.
TEditChange TEditSession::MoveCaret(TTextPos target, bool extend) {
  TOperation operation(*this);
  target.Line = std::clamp(target.Line, 0, Doc.Count() - 1);
  target.Column = std::max(0, target.Column);
  if (!Wrap) target.Column = std::min(target.Column, std::max(MaxLineLength, Doc.Lines(target.Line)->TextLength()));
  if (target != CaretPos) {
    const bool forward = target.Line == CaretPos.Line && target.Column > CaretPos.Column;
    target = Snap(target, !forward);
  }
  if (extend) {
    if (!HasSelection() || CaretPos != ActivePos) AnchorPos = CaretPos;
    ActivePos = target;
  } else if (!PersistentBlocks) {
    AnchorPos.reset();
  }
  CaretPos = target;
  return operation.Result(true);
}

TEditChange TEditSession::MoveLeft(bool extend) {
  // From a line's start the caret goes on to the end of the line before.
  if (CaretPos.Column > 0) return MoveCaret({CaretPos.Line, CaretPos.Column - 1}, extend);
  if (CaretPos.Line > 0) return MoveCaret({CaretPos.Line - 1, Doc.Lines(CaretPos.Line - 1)->TextLength()}, extend);
  return MoveCaret(CaretPos, extend);
}

TEditChange TEditSession::MoveRight(bool extend) { return MoveCaret({CaretPos.Line, CaretPos.Column + 1}, extend); }

TEditChange TEditSession::MoveUp(bool extend) { return MoveCaret({CaretPos.Line - 1, CaretPos.Column}, extend); }

TEditChange TEditSession::MoveDown(bool extend) { return MoveCaret({CaretPos.Line + 1, CaretPos.Column}, extend); }

TEditChange TEditSession::MoveHome(bool extend) { return MoveCaret({CaretPos.Line, 0}, extend); }

TEditChange TEditSession::MoveEnd(bool extend) {
  return MoveCaret({CaretPos.Line, Doc.Lines(CaretPos.Line)->TextLength()}, extend);
}

}  // namespace orlimo
