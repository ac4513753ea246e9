// The script functions that read or move the caret and the selection, read lines and
// elements, and switch the editor's modes and repainting.
#include "app/MDIChild.h"
#include "app/ScriptCalls.h"
#include "model/Expressions.h"

namespace orlimo::script {

namespace {

int LineLength(const TMDIChild& window, int line) { return window.Document().Lines(line)->TextLength(); }

// A script's caret move: the caret goes there, as a key would put it.
void MoveCaret(TMDIChild& window, TTextPos pos) {
  TOrlimoEdit& editor = window.Editor();
  editor.BeginUpdate();
  window.SetCaret(pos);
  editor.EndUpdate();
  editor.viewport()->update();
  window.UpdateStatusBar();
}

TTextPos SnappedStart(const TMDIChild& window, TTextPos pos) {
  window.SnapCaret(pos.Column, pos.Line, true);
  return pos;
}

TScriptValue GoToRC(const TCall& call) {
  call.Form({"ii"});
  const std::optional<TTextPos> pos = call.PositionArgs(0);
  if (!pos) return NoPosition;
  MoveCaret(*call.Window, SnappedStart(*call.Window, *pos));
  return Position(call.Window->Caret());
}

TScriptValue Select(const TCall& call) {
  call.Form({"iiii"});
  const std::optional<TTextPos> from = call.PositionArgs(0);
  const std::optional<TTextPos> to = call.PositionArgs(2);
  if (!from || !to) return false;
  TMDIChild& window = *call.Window;
  TTextPos start = *from;
  TTextPos end = *to;
  window.SnapCaret(start.Column, start.Line, true);
  window.SnapCaret(end.Column, end.Line, false);
  TOrlimoEdit& editor = window.Editor();
  editor.BeginUpdate();
  editor.Select(start, end);
  editor.EndUpdate();
  window.UpdateStatusBar();
  return true;
}

TScriptValue GetRowLength(const TCall& call) {
  const TMDIChild& window = *call.Window;
  const int line = call.Form({"", "i"}) == 0 ? window.Caret().Line : call.Int(0) - 1;
  if (line < 0 || line >= window.Document().Count()) return -1LL;
  return static_cast<long long>(LineLength(window, line));
}

TScriptValue GetElement(const TCall& call) {
  TTextPos pos = call.Window->Caret();
  if (call.Form({"", "ii"}) == 1) {
    const std::optional<TTextPos> given = call.PositionArgs(0);
    if (!given) return NoElement;
    pos = *given;
  }
  const TOrlimoElement* element = call.Window->Document().ElementAt(pos.Line, pos.Column);
  if (!element) return NoElement;
  return static_cast<long long>(BaseIdOf(element->Id));
}

TScriptValue EndUpdate(const TCall& call) {
  call.Form({""});
  TOrlimoEdit& editor = call.Window->Editor();
  // The level never goes below zero: ending what was never begun ends the script.
  if (!editor.Updating()) call.Fail("there is no BeginUpdate left to end");
  editor.EndUpdate();
  if (!editor.Updating()) {
    editor.viewport()->update();
    call.Window->UpdateStatusBar();
  }
  return true;
}

TScriptValue SetOverwrite(const TCall& call, bool overwrite) {
  call.Form({""});
  call.Window->Editor().SetOverwrite(overwrite);
  call.Window->UpdateStatusBar();
  return true;
}

// Ctrl+Left and Ctrl+Right, from the caret or a position counted from 0; only onto text (or
// a line's end).
TScriptValue GotoTextWord(const TCall& call, bool forward) {
  TMDIChild& window = *call.Window;
  const TOrlimoFormulaList& document = window.Document();
  const TTextPos caret = window.Caret();
  TTextPos start = caret;
  if (call.Form({"", "ii"}) == 1) {
    start = {call.Int(0), call.Int(1)};
    if (!document.Lines(start.Line) || start.Column < 0) return false;
  }
  const TCaretStop stop = forward ? NextExpressionPos(document, start.Line, start.Column)
                                  : PrevExpressionPos(document, start.Line, start.Column);
  const TOrlimoFormula* line = document.Lines(stop.Line);
  if (!stop.Moved || !line) return false;
  const TTextPos target{stop.Line, stop.Column};
  if (target == caret) return false;
  if (target.Column < line->TextLength() && !IsTextChar(line->ElementAtPos(target.Column))) return false;
  if (!window.Editor().PersistentBlocks()) window.DropSelection();
  MoveCaret(window, target);
  return true;
}

}  // namespace

TScriptValue CallCaret(const TCall& call, int function) {
  TMDIChild& window = *call.Window;
  TOrlimoEdit& editor = window.Editor();
  const TTextPos caret = window.Caret();
  const int lastLine = window.Document().Count() - 1;
  // The functions without arguments.
  const auto answer = [&call](auto value) {
    call.Form({""});
    return TScriptValue(value);
  };
  const auto flag = [&call](bool on) {
    call.Form({""});
    return TScriptValue(on ? 1LL : 0LL);
  };
  const auto move = [&](TTextPos pos) {
    call.Form({""});
    MoveCaret(window, pos);
    return TScriptValue(true);
  };
  switch (function) {
    case fnGoToRC:
      return GoToRC(call);
    case fnGetRC:
      return answer(Position(caret));
    case fnSelect:
      return Select(call);
    case fnDeSelect:
      call.Form({""});
      window.DropSelection();
      window.UpdateStatusBar();
      return true;
    case fnGetRows:
      return answer(static_cast<long long>(lastLine + 1));
    case fnGetRowLength:
      return GetRowLength(call);
    case fnGetElement:
      return GetElement(call);
    case fnBeginUpdate:
      call.Form({""});
      editor.BeginUpdate();
      return true;
    case fnEndUpdate:
      return EndUpdate(call);
    case fnIsInsertMode:
      return flag(!editor.Overwrite());
    case fnSetInsertMode:
      return SetOverwrite(call, false);
    case fnIsOverwriteMode:
      return flag(editor.Overwrite());
    case fnSetOverwriteMode:
      return SetOverwrite(call, true);
    case fnIsBOL:
      return flag(caret.Column == 0);
    case fnIsEOL:
      return flag(caret.Column >= LineLength(window, caret.Line));
    case fnIsBOF:
      return flag(editor.VisualOf(caret) == TVisualPos{0, 0});
    case fnIsEOF:
      return flag(caret.Line == lastLine && caret.Column >= LineLength(window, caret.Line));
    case fnGoToBOL:
      return move({caret.Line, 0});
    case fnGoToEOL:
      return move({caret.Line, LineLength(window, caret.Line)});
    case fnGoToBOF:
      return move({0, 0});
    case fnGoToEOF:
      // The last line's end, however its lines are wrapped.
      return move({lastLine, LineLength(window, lastLine)});
    case fnGotoPrevTextWord:
      return GotoTextWord(call, false);
    case fnGotoNextTextWord:
      return GotoTextWord(call, true);
    default:
      return false;
  }
}

}  // namespace orlimo::script
