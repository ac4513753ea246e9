// The script functions that look for elements: a marker on a line, the next marker of the
// structure at a position, whether a position lies inside an element, and text found by the
// search window.
#include "app/MDIChild.h"
#include "app/ScriptCalls.h"
#include "app/SearchCommands.h"
#include "model/Completion.h"
#include "model/Expressions.h"
#include "text/Cp1252.h"

namespace orlimo::script {

namespace {

// The script numbers a structure's markers 1 opening, 2 first separator, 3 second separator,
// 4 closing; 0 for a single element.
int ScriptKind(const TOrlimoElement& e) {
  switch (e.MarkerKind) {
    case mkOpen:
      return 1;
    case mkSep:
      return 2;
    case mkSep2:
      return 3;
    case mkClose:
      return 4;
    default:
      return 0;
  }
}

// The full code of a structure's marker of that script kind; none for another kind.
std::optional<int32_t> MarkerCode(int code, int kind) {
  switch (kind) {
    case 0:
    case 1:
      return code;
    case 2:
      return MakeElementId(BaseIdOf(code), mkSep);
    case 3:
      return MakeElementId(BaseIdOf(code), mkSep2);
    case 4:
      return MakeElementId(BaseIdOf(code), mkClose);
    default:
      return std::nullopt;
  }
}

// The start of a search: the caret, or a valid position from argument `index` on.
std::optional<TTextPos> Start(const TCall& call, bool withPosition, int index) {
  return withPosition ? call.PositionArgs(index) : std::optional<TTextPos>(call.Window->Caret());
}

TScriptValue FindElement(const TCall& call) {
  const bool withPosition = call.Form({"iib", "iibii"}) == 1;
  const std::optional<int32_t> code = MarkerCode(call.Int(0), call.Int(1));
  const bool up = call.Bool(2);
  const std::optional<TTextPos> start = Start(call, withPosition, 3);
  if (!start || !code) return NoPosition;
  const TOrlimoFormula& line = *call.Window->Document().Lines(start->Line);
  const bool beyond = start->Column >= line.TextLength();
  if (beyond && !up) return NoPosition;
  const int first = beyond ? line.Count() - 1 : line.IndexAtPos(start->Column);
  for (int i = first; i >= 0 && i < line.Count(); i += up ? -1 : 1)
    if (line[i]->Id == *code) return Position({start->Line, line.PosOfIndex(i)});
  return NoPosition;
}

// The expression of the line around a position: the copy of its elements and the index of
// the position's element in it.
struct TExpressionAt {
  TExpressionSplit Split;
  const TOrlimoFormula* Expression = nullptr;
  int Index = -1;
};

TExpressionAt ExpressionAt(const TOrlimoFormula& line, int column) {
  TExpressionAt at{SplitIntoExpressions(line, line.IndexAtPos(column))};
  if (at.Split.Index >= 0) {
    at.Expression = at.Split.Expressions->Lines(at.Split.Expression);
    at.Index = at.Split.Index;
  }
  return at;
}

TScriptValue FindNextSepClose(const TCall& call) {
  const bool withPosition = call.Form({"ib", "ibii"}) == 1;
  const int kind = call.Int(0);
  const bool up = call.Bool(1);
  std::optional<TTextPos> start = Start(call, withPosition, 2);
  if (!start) return NoPosition;
  // The caret would stand there, at its element's start.
  call.Window->SnapCaret(start->Column, start->Line, true);
  const TOrlimoFormula& line = *call.Window->Document().Lines(start->Line);
  if (start->Column >= line.TextLength()) return NoPosition;
  const TExpressionAt at = ExpressionAt(line, start->Column);
  if (!at.Expression) return NoPosition;
  const TOrlimoFormula& expression = *at.Expression;
  const TOrlimoElement* e = expression[at.Index];
  if (!e || !e->IsStructureMarker()) return NoPosition;
  // From marker to marker of the structure; each step moves on, so the chain is finite.
  for (int i = at.Index, steps = 0; steps < expression.Count(); ++steps) {
    i = expression.FindPartner(i, up);
    if (i < 0) break;
    if (ScriptKind(*expression[i]) == kind) {
      const int index = at.Split.Starts[static_cast<size_t>(at.Split.Expression)] + i;
      return Position({start->Line, line.PosOfIndex(index)});
    }
  }
  return NoPosition;
}

// 1 when an element of that code opens before the position, in its expression, and its
// closing marker comes at or after it.
TScriptValue IsInsideElement(const TCall& call) {
  const bool withPosition = call.Form({"i", "iii"}) == 1;
  const int code = call.Int(0);
  std::optional<TTextPos> target = Start(call, withPosition, 1);
  if (!target) return -1LL;
  call.Window->SnapCaret(target->Column, target->Line, true);
  const TExpressionAt at = ExpressionAt(*call.Window->Document().Lines(target->Line), target->Column);
  if (!at.Expression || at.Index >= at.Expression->Count()) return 0LL;
  const TOrlimoFormula& expression = *at.Expression;
  int open = at.Index;
  while (open >= 0 && expression[open]->Id != code) --open;
  if (open < 0) return 0LL;
  int close = open;
  for (int steps = 0; expression[close]->MarkerKind != mkClose; ++steps) {
    close = steps < expression.Count() ? expression.FindPartner(close, false) : -1;
    if (close < 0) return 0LL;
  }
  return close >= at.Index && open < at.Index ? 1LL : 0LL;
}

TScriptValue Find(const TCall& call) {
  const bool withPosition = call.Form({"bbs", "bbsii"}) == 1;
  const bool up = call.Bool(0);
  const bool wrap = call.Bool(1);
  std::optional<TTextPos> start;
  if (withPosition) {
    start = call.PositionArgs(3);
    if (!start) return NoPosition;
  }
  std::unique_ptr<TOrlimoFormula> pattern;
  try {
    pattern = FormulaFromString(text::Utf8ToAnsi(call.Str(2)));
  } catch (const ElementNotFoundInTextException&) {
    return NoPosition;
  }
  if (!pattern || pattern->Empty()) return NoPosition;
  const std::optional<TTextPos> found = FindInDocument(call.Frame, *call.Window, *pattern, up, wrap, start);
  call.Window->UpdateStatusBar();
  return found ? Position(*found) : NoPosition;
}

}  // namespace

TScriptValue CallSearch(const TCall& call, int function) {
  switch (function) {
    case fnFindElement:
      return FindElement(call);
    case fnFindNextSepClose:
      return FindNextSepClose(call);
    case fnIsInsideElement:
      return IsInsideElement(call);
    case fnFind:
      return Find(call);
    default:
      return false;
  }
}

}  // namespace orlimo::script
