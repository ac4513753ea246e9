// The script functions that change the document: the clipboard and the user's buffers, new
// lines, elements inserted and deleted, blanks cleared, the selection deleted. Each is an
// operation of the document window, recorded for undo and shown and spoken as a key's.
#include "app/MDIChild.h"
#include "app/ScriptCalls.h"
#include "edit/FormulaBuffers.h"

namespace orlimo::script {

namespace {

bool IsUserBuffer(int number) { return number >= 1 && number <= 9; }

bool IsSingleBlank(const TOrlimoElement* e) { return e->Marker.size() == 1 && e->Marker[0] == ' '; }

// A caret put somewhere by a script leaves the selection behind, as a key's move does.
void LeaveSelection(TMDIChild& window) {
  if (!window.Editor().PersistentBlocks()) window.DropSelection();
}

void Repaint(TMDIChild& window) {
  window.Editor().viewport()->update();
  window.UpdateStatusBar();
}

// The target of the forms with a position from argument `index` on (snapped to the start of
// its element), or the caret for the form without.
std::optional<TTextPos> Target(const TCall& call, bool withPosition, int index) {
  if (!withPosition) return call.Window->Caret();
  std::optional<TTextPos> pos = call.PositionArgs(index);
  if (pos) call.Window->SnapCaret(pos->Column, pos->Line, true);
  return pos;
}

// Paste and BufferPaste: the selection goes, the caret goes to the target; where the paste
// starts, or none for an invalid position.
std::optional<TTextPos> PreparePaste(const TCall& call, bool withPosition, int index) {
  const std::optional<TTextPos> target = Target(call, withPosition, index);
  if (!target) return std::nullopt;
  TMDIChild& window = *call.Window;
  window.DropSelection();
  window.SetCaret(*target);
  Repaint(window);
  return window.Caret();
}

TScriptValue Paste(const TCall& call) {
  const std::optional<TTextPos> start = PreparePaste(call, call.Form({"", "ii"}) == 1, 0);
  if (!start) return NoPosition;
  call.Window->PasteFromClipboard(0);
  return Position(*start);
}

TScriptValue BufferPaste(const TCall& call) {
  const bool withPosition = call.Form({"i", "iii"}) == 1;
  const int number = call.Int(0);
  if (!IsUserBuffer(number)) return NoPosition;
  const std::optional<TTextPos> start = PreparePaste(call, withPosition, 1);
  if (!start) return NoPosition;
  call.Window->PasteBuffer(umRecord, UserBufferSlot(number), true);
  return Position(*start);
}

TScriptValue ToBuffer(const TCall& call, bool cut) {
  call.Form({"i"});
  const int number = call.Int(0);
  if (!IsUserBuffer(number)) return false;
  TMDIChild& window = *call.Window;
  const bool done = cut ? window.CutSelectionToBuffer(UserBufferSlot(number), false)
                        : window.CopySelectionToBuffer(UserBufferSlot(number), false);
  Repaint(window);
  return done;
}

// A line break at the start of the caret's line, of a row, or (-1) at the end of the last
// line; the caret keeps its row and column numbers. The caret as it was, counted from 0.
TScriptValue InsertRow(const TCall& call) {
  TMDIChild& window = *call.Window;
  const TTextPos caret = window.Caret();
  TTextPos target{caret.Line, 0};
  if (call.Form({"", "i"}) == 1) {
    const int row = call.Int(0);
    const int lines = window.Document().Count();
    if (row == -1)
      target = {lines - 1, window.Document().Lines(lines - 1)->TextLength()};
    else if (row >= 1 && row <= lines)
      target = {row - 1, 0};
    else
      return NoPosition;
  }
  LeaveSelection(window);
  window.SetCaret(target);
  const bool inserted = window.InsertAtCaret(0, "\r");
  window.SetCaret(caret);
  Repaint(window);
  if (!inserted) return NoPosition;
  return std::pair<long long, long long>(caret.Line, caret.Column);
}

TScriptValue InsertElement(const TCall& call) {
  const bool withPosition = call.Form({"i", "iii"}) == 1;
  const int code = call.Int(0);
  const std::optional<TTextPos> target = Target(call, withPosition, 1);
  // Code 0 would be a typed character without its character.
  if (!target || code == 0) return NoPosition;
  TMDIChild& window = *call.Window;
  const TTextPos caret = window.Caret();
  // At the caret the element takes the selection's place, as from the menus; elsewhere the
  // selection stays where it is.
  if (withPosition) LeaveSelection(window);
  window.SetCaret(*target);
  const bool inserted = window.InsertAtCaret(code, {});
  window.SetCaret({inserted ? window.Caret().Line : caret.Line, caret.Column});
  Repaint(window);
  return inserted ? Position(caret) : NoPosition;
}

TScriptValue DeleteElement(const TCall& call) {
  const std::optional<TTextPos> target = Target(call, call.Form({"", "ii"}) == 1, 0);
  if (!target) return NoElement;
  TMDIChild& window = *call.Window;
  const TOrlimoElement* element = window.Document().ElementAt(target->Line, target->Column);
  if (!element) return NoElement;
  const long long code = element->Id;  // the element goes with the deletion
  const TTextPos caret = window.Caret();
  LeaveSelection(window);
  window.SetCaret(*target);
  const bool deleted = window.DeleteForward();
  window.SetCaret(caret);
  Repaint(window);
  return deleted ? code : -2LL;
}

// Every element of the line whose marker is one blank goes, as one step of undo.
TScriptValue ClearSpaces(const TCall& call) {
  TMDIChild& window = *call.Window;
  const TTextPos caret = window.Caret();
  const int line = call.Form({"", "i"}) == 1 ? call.Int(0) - 1 : caret.Line;
  const TOrlimoFormula* formula = window.Document().Lines(line);
  if (!formula) return -1LL;
  int removed = 0;
  window.Edit([&](TEditSession& session) {
    TEditChange change;
    {
      const TUndoGroup group(session.History());
      for (int i = formula->Count() - 1; i >= 0; --i) {
        const TOrlimoFormula& current = *session.Document().Lines(line);  // a deletion may renew it
        if (i >= current.Count() || !IsSingleBlank(current[i])) continue;
        const int column = current.PosOfIndex(i);
        session.Select({line, column}, {line, column + 1});
        const TEditChange deleted = session.DeleteSelectedRange(umRecord);
        if (!deleted.Done) continue;
        ++removed;
        change.Lines.Add(deleted.Lines);
        change.Resync = change.Resync || deleted.Resync;
      }
    }
    session.DropSelection();
    session.SetCaret(caret);
    change.Done = removed > 0;
    change.Caret = change.Active = caret;
    return change;
  });
  Repaint(window);
  return removed > 0 ? static_cast<long long>(removed) : -1LL;
}

// As the Delete key deletes a selection (Alt+Delete with persistent blocks).
TScriptValue DeleteSelection(const TCall& call) {
  call.Form({""});
  TMDIChild& window = *call.Window;
  if (!window.Editor().HasSelection()) return false;
  const bool deleted = window.Editor().PersistentBlocks() ? window.DeleteSelectedRange(umRecord) : window.DeleteForward();
  window.UpdateStatusBar();
  return deleted;
}

}  // namespace

TScriptValue CallEdit(const TCall& call, int function) {
  TMDIChild& window = *call.Window;
  switch (function) {
    case fnCut:
    case fnCopy:
      call.Form({""});
      window.CopyToClipboard(function == fnCut);
      Repaint(window);
      return true;
    case fnPaste:
      return Paste(call);
    case fnBufferCut:
      return ToBuffer(call, true);
    case fnBufferCopy:
      return ToBuffer(call, false);
    case fnBufferPaste:
      return BufferPaste(call);
    case fnInsertRow:
      return InsertRow(call);
    case fnInsertElement:
      return InsertElement(call);
    case fnDeleteElement:
      return DeleteElement(call);
    case fnClearSpaces:
      return ClearSpaces(call);
    case fnDeleteSelection:
      return DeleteSelection(call);
    default:
      return false;
  }
}

}  // namespace orlimo::script
