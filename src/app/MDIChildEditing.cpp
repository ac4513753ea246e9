// The document window's edits: typed characters, elements and line breaks, Delete and
// Backspace, deleting the selection, the formula buffers, and undo. The document changes
// first; the control then makes the same change to its text, and the lines it touched are
// checked against the document's.
#include <QApplication>

#include "app/MDIChild.h"
#include "config/OrlimoConfig.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "model/Ranges.h"
#include "model/Typing.h"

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
bool InsideMatrix(const TOrlimoFormulaList& document, int line, int column) {
  const TMatrixRange matrix = MatrixAtPos(document, line, column);
  return matrix.Found && document.Lines(line)->IndexAtPos(column) != matrix.Start;
}

TTextRange RangeOf(const TTextRange& selection) {
  return {{selection.Start.Line, selection.Start.Column}, {selection.End.Line, selection.End.Column}};
}

int Width(const TOrlimoElement* e) { return e ? static_cast<int>(e->Marker.size()) : 0; }

}  // namespace

void TMDIChild::MarkModified() { IsModified = true; }

// --- Insertion --------------------------------------------------------------------------

// What typing replaces (the selection, or in overwrite mode the element at the caret) is
// undone in one step with what was typed; when nothing was typed after all, its deletion
// stays a step of its own.
bool TMDIChild::InsertAtCaret(int32_t id, std::string_view text) {
  TOrlimoEdit& editor = *OrlimoEdit;
  const bool lineBreak = id == 0 && text == "\r";
  // The record of the last deletion made here, grouped with the insertion to come.
  TOrlimoUndoBuffer* replaced = nullptr;
  const auto deleted = [this, &replaced](TOrlimoUndoBuffer* before) {
    if (Edits.UndoStack.Top() == before) return;
    replaced = Edits.UndoStack.Top();
    replaced->Grouped = true;
  };
  if (!editor.PersistentBlocks() && editor.HasSelection()) {
    TOrlimoUndoBuffer* before = Edits.UndoStack.Top();
    if (DeleteSelectedRange(umGrouped)) deleted(before);
  }
  if (editor.Overwrite() && !lineBreak) {
    const TTextPos caret = editor.Caret();
    TOrlimoUndoBuffer* before = Edits.UndoStack.Top();
    if (caret.Column < Doc.Lines(caret.Line)->TextLength() && DeleteForward()) deleted(before);
  }
  const bool inserted = InsertTyped(id, text);
  if (!inserted && replaced && Edits.UndoStack.Top() == replaced) replaced->Grouped = false;
  return inserted;
}

bool TMDIChild::InsertTyped(int32_t id, std::string_view text) {
  TOrlimoEdit& editor = *OrlimoEdit;
  const bool lineBreak = id == 0 && text == "\r";
  const TTextPos caret = editor.Caret();
  const TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return false;
  if (lineBreak) return InsertLineBreak(caret.Line, caret.Column);
  // A blank at the end of a line would be trimmed again: the caret only moves on.
  if (id == 0 && text == " " && !editor.KeepTrailingBlanks() && caret.Column >= line->TextLength()) {
    editor.SetCaret({caret.Line, caret.Column + 1});
    return false;
  }
  if (id == ids::Matrix) {
    // A matrix is made with its dimensions by the matrix commands.
    QApplication::beep();
    return false;
  }
  return InsertElements(id, text, caret.Line, caret.Column);
}

bool TMDIChild::InsertLineBreak(int line, int column) {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (InsideMatrix(Doc, line, column)) {
    QApplication::beep();
    return false;
  }
  Doc.SplitLine(line, column);
  if (!editor.KeepTrailingBlanks()) Doc.Lines(line)->TrimTrailingBlanks();
  const int linesBefore = editor.LineCount();
  editor.ExecuteCommand(ecInsertLineBreak);
  // The control indents the new line as the broken one; the document takes the same blanks.
  TOrlimoFormula& next = *Doc.Lines(line + 1);
  const int indent = editor.Caret().Line == line + 1 && !next.Empty() ? editor.Caret().Column : 0;
  Edits.PushUndoRecord(line, column, indent > 0, TUndoKind::LineSplit, NoElements);
  if (indent > 0) {
    const bool inText = Doc.IsInText(line + 1, 0, false);
    for (int i = 0; i < indent; ++i) next.InsertChar(0, ' ', inText);
    // Undone with the break, so that undo joins the line as it was.
    Edits.RecordRange(line + 1, 0, false, TUndoKind::Inserted, indent, line + 1);
  }
  KeepInStep({line, 1, 2}, linesBefore);
  MarkModified();
  return true;
}

bool TMDIChild::InsertElements(int32_t id, std::string_view text, int line, int column) {
  TOrlimoEdit& editor = *OrlimoEdit;
  TOrlimoFormula& f = *Doc.Lines(line);
  const bool inText = Doc.IsInText(line, column, false);
  const TOrlimoElement* typed = id == 0 && !text.empty() && !inText ? TypedCharEntry(text[0]) : nullptr;
  const bool textSection = id == TextOpenId() || id == -3 || IsTextOpen(typed);
  if (textSection && InsideMatrix(Doc, line, column)) {
    QApplication::beep();
    return false;
  }

  const int countBefore = f.Count();
  const int lengthBefore = f.TextLength();
  const std::string shown = Doc.InsertAt(line, column, text, id);
  if (shown.empty()) return false;
  // The control refuses a line longer than its limit; so does the document then. What the
  // insertion added stands together, from the blanks that reached the column on.
  if (!editor.InsertAtCaret(shown)) {
    const int first = f.IndexAtPos(std::min(column, lengthBefore));
    f.DeleteRange(first, first + f.Count() - countBefore - 1);
    QApplication::beep();
    return false;
  }

  int inserted = static_cast<int>(shown.size());
  const TOrlimoElement* e = f.ElementAtPos(column);
  bool completed = false;
  if (e && !IsTextSectionMarker(e) && Settings().InsertAll && e->MarkerKind == mkOpen) {
    // The whole structure at once: its separators and its closing marker follow.
    for (const int32_t request : {-1, -1, -2}) {
      const std::string more = Doc.InsertAt(line, column + inserted, {}, request);
      if (more.empty()) continue;
      if (!editor.InsertAtCaret(more)) {
        f.DeleteElement(f.IndexAtPos(column + inserted));
        QApplication::beep();
        break;
      }
      inserted += static_cast<int>(more.size());
    }
  } else if (Settings().AutomaticCompletion && id == 0 && !inText && CompletesAfterTyping(e)) {
    int index = f.IndexAtPos(column);
    completed = CompleteAt(f, index);
  }
  if (completed) {
    // The caret goes after the element the character became part of. The records hold the
    // single characters, which no longer exist.
    SnapCaret(column, line, true);
    Edits.Clear();
  } else {
    // The whole insertion, a partner the document added included, is one step of undo.
    Edits.RecordRange(line, column, false, TUndoKind::Inserted, column + inserted, line);
  }
  e = f.ElementAtPos(column);
  editor.SetCaret({line, column + Width(e)});
  KeepInStep({line, 1, 1}, editor.LineCount());
  MarkModified();
  Echo(e);
  return true;
}

// --- Deletion ---------------------------------------------------------------------------

bool TMDIChild::DeleteForward() {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (!editor.PersistentBlocks() && editor.HasSelection()) {
    const bool deleted = DeleteSelectedRange(umRecord);
    DeletedText.clear();
    return deleted;
  }
  const TTextPos caret = editor.Caret();
  TOrlimoFormula* f = Doc.Lines(caret.Line);
  if (!f) return false;
  const int index = f->IndexAtPos(caret.Column);
  const TOrlimoElement* e = f->GetElement(index);
  DeletedText = TSpeechText::ElementSpeech(e, false);
  const int linesBefore = editor.LineCount();
  if (e) {
    if (IsProtected(*e) || e->Marker.empty()) return false;
    const int start = f->PosOfIndex(index);
    const int width = Width(e);
    Edits.RecordRange(caret.Line, start, false, TUndoKind::Deleted, start + width, caret.Line);
    Doc.DeleteAt(caret.Line, start);
    if (!editor.KeepTrailingBlanks()) f->TrimTrailingBlanks();
    if (caret.Column != start) editor.SetCaret({caret.Line, start});
    editor.DeleteChars(width);
    KeepInStep({caret.Line, 1, 1}, linesBefore);
    MarkModified();
    return true;
  }
  // At or beyond the end of a line the next line joins it (blanks fill a gap first).
  if (caret.Line + 1 >= Doc.Count()) return false;
  Edits.PushUndoRecord(caret.Line, caret.Column, false, TUndoKind::LinesJoined, NoElements);
  Doc.DeleteAt(caret.Line, caret.Column);
  editor.DeleteChars(1);
  KeepInStep({caret.Line, 2, 1}, linesBefore);
  MarkModified();
  return true;
}

bool TMDIChild::DeleteBackward(int undoMode) {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (!editor.PersistentBlocks() && editor.HasSelection()) return DeleteSelectedRange(undoMode);
  const TTextPos caret = editor.Caret();
  TTextPos target{caret.Line, caret.Column - 1};
  if (caret.Column == 0) {
    if (caret.Line == 0) return false;
    target = {caret.Line - 1, Doc.Lines(caret.Line - 1)->TextLength()};
  } else if (!Doc.ElementAt(target.Line, target.Column)) {
    // Beyond the line's end there is nothing to delete: the caret only moves.
    MoveCaretTo(target);
    return false;
  }
  editor.BeginUpdate();
  editor.SetCaret(target);  // snapping takes it to the start of the element there
  const bool deleted = DeleteForward();
  if (!deleted) {
    // A protected element stays, and so does the caret after it.
    const TTextPos at = editor.Caret();
    editor.SetCaret({at.Line, at.Column + Width(Doc.ElementAt(at.Line, at.Column))});
  }
  editor.EndUpdate();
  return deleted;
}

bool TMDIChild::DeleteSelectedRange(int undoMode) {
  TOrlimoEdit& editor = *OrlimoEdit;
  const std::optional<TTextRange> selection = SelectionBounds();
  if (!selection) return false;
  const TTextPos caret = editor.Caret();
  const TTextPos start{selection->Start.Line, selection->Start.Column};
  const TTextPos end{selection->End.Line, selection->End.Column};
  // With persistent blocks the selection may lie anywhere; only one around the caret goes.
  if (editor.PersistentBlocks() && (caret < start || end < caret)) {
    QApplication::beep();
    return false;
  }
  const int linesBefore = editor.LineCount();
  const TEditResult result = Edits.DeleteRange(RangeOf(*selection), undoMode);
  if (!result.Done) {
    QApplication::beep();
    return false;
  }
  editor.ExecuteCommand(ecDeleteSelection);
  KeepInStep(result.Lines, linesBefore);
  editor.SetCaret({result.Caret.Line, result.Caret.Column});
  MarkModified();
  return true;
}

// --- Buffers and undo -------------------------------------------------------------------

bool TMDIChild::CopySelectionToBuffer(int slot, bool append) {
  const std::optional<TTextRange> selection = SelectionBounds();
  return selection && Edits.CopySelectionToBuffer(slot, RangeOf(*selection), append);
}

bool TMDIChild::CutSelectionToBuffer(int slot, bool append) {
  return CopySelectionToBuffer(slot, append) && DeleteSelectedRange(umRecord);
}

void TMDIChild::PasteBuffer(int undoMode, int slot, bool adjust) {
  std::optional<TTextRange> replaced;
  if (!OrlimoEdit->PersistentBlocks())
    if (const std::optional<TTextRange> selection = SelectionBounds()) replaced = RangeOf(*selection);
  const TTextPos caret = OrlimoEdit->Caret();
  ApplyEdit(Edits.PasteBuffer(undoMode, slot, adjust, {caret.Line, caret.Column}, replaced));
}

void TMDIChild::UndoLast() { ApplyEdit(Edits.UndoLast()); }

void TMDIChild::RedoLast() { ApplyEdit(Edits.RedoLast()); }

// --- Keeping the control in step --------------------------------------------------------

void TMDIChild::ApplyEdit(const TEditResult& result) {
  if (!result.Done) return;
  TOrlimoEdit& editor = *OrlimoEdit;
  editor.BeginUpdate();
  editor.DropSelection();
  MirrorLines(result.Lines);
  editor.SetCaret({result.Caret.Line, result.Caret.Column});
  editor.EndUpdate();
  MarkModified();
}

void TMDIChild::MirrorLines(const TLineChange& change) {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (change.Empty()) return;
  if (change.OldCount == 0 || change.NewCount == 0 || change.First + change.OldCount > editor.LineCount()) {
    ShowDocumentAnew();
    return;
  }
  editor.BeginUpdate();
  editor.DropSelection();
  // Lines come and go whole, as empty lines put in or lines taken out before the first old
  // line; then every changed line takes the document's text.
  for (int k = change.OldCount; k < change.NewCount; ++k) {
    editor.SetCaret({change.First, 0});
    editor.ExecuteCommand(ecInsertLineBreak);
  }
  if (change.NewCount < change.OldCount) {
    editor.Select({change.First, 0}, {change.First + change.OldCount - change.NewCount, 0});
    editor.ExecuteCommand(ecDeleteSelection);
  }
  for (int i = change.First; i < change.First + change.NewCount; ++i) {
    std::string text = Doc.Lines(i)->GetText(0);
    if (editor.Line(i) != text) editor.SetLineText(i, std::move(text));
  }
  editor.EndUpdate();
  if (editor.LineCount() != Doc.Count()) ShowDocumentAnew();
}

void TMDIChild::KeepInStep(const TLineChange& change, int controlLinesBefore) {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (editor.LineCount() == Doc.Count()) {
    for (int i = change.First; i < change.First + change.NewCount && i < Doc.Count(); ++i) {
      std::string text = Doc.Lines(i)->GetText(0);
      if (editor.Line(i) != text) editor.SetLineText(i, std::move(text));
    }
  } else if (editor.LineCount() == controlLinesBefore) {
    MirrorLines(change);  // the control refused the change
  } else {
    ShowDocumentAnew();
  }
}

void TMDIChild::ShowDocumentAnew() {
  const TTextPos caret = OrlimoEdit->Caret();
  OrlimoEdit->SetText(Doc.GetText(0));
  OrlimoEdit->SetCaret(caret);
}

}  // namespace orlimo
