#include "model/Expressions.h"

#include "config/OrlimoConfig.h"

namespace orlimo {
namespace {

bool IsMathBlank(const TOrlimoElement* e) { return e && e->Id == SpaceId; }
// Text characters and text-section markers lie on the text side of a line.
bool OnTextSide(const TOrlimoElement* e) { return IsTextChar(e) || IsTextSectionMarker(e); }
bool IsBlockMarker(const TOrlimoElement* e) { return e && (e->Id == ids::Block || e->Id == ids::BlockClose); }
bool IsExpressionBoundary(const TOrlimoElement* e) { return IsBlockMarker(e) || (e && e->Id == ids::ExpressionEnd); }

// A fresh copy of a line's element for an expression: blanks and text characters are typed
// again, markers copied from the dictionary by id. Anything the dictionary cannot give
// (characters without entry) is copied as it stands, so that every expression mirrors its
// part of the line element for element and indexes convert between the two.
void AddCopy(TOrlimoFormula& expression, const TOrlimoElement& e) {
  if (e.Id == SpaceId) {
    expression.AddChar(' ', false);
  } else if (e.Id == TextCharId && !e.Marker.empty()) {
    expression.AddChar(e.Marker[0], true);
  } else if (!expression.AddElement(e.Id)) {
    expression.AppendCopy(e);
  }
}

// Column of an element index; the end of the line for an index at or beyond its count.
int ColumnOf(const TOrlimoFormula& line, int index) {
  return index >= line.Count() ? line.TextLength() : line.PosOfIndex(index);
}

int StopColumn(const TOrlimoFormula& line, const TExpressionSplit& split, int expression, int index) {
  return ColumnOf(*split.Expressions->Lines(expression), index) + ColumnOf(line, split.Starts[expression]);
}

// The caret's line divided at the caret's element (its count beyond the end).
TExpressionSplit SplitAtCaret(const TOrlimoFormula& line, int column) {
  const int index = line.IndexAtPos(column);
  return SplitIntoExpressions(line, index < 0 ? line.Count() : index);
}

// At the end of an expression the caret moves on only from a text section running on.
bool StuckAtEnd(const TOrlimoFormula& expression, const TOrlimoElement* e) {
  if (e || expression.Empty()) return false;
  const TOrlimoElement* last = expression[expression.Count() - 1];
  return !IsTextChar(last) && !IsTextOpen(last);
}

// The forward stop in text from element i: past the rest of the word and the separators
// after it. The text closing marker is a stop of its own.
int NextWordStop(const TOrlimoFormula& expression, int i) {
  if (IsTextClose(expression[i])) return i;
  const TSkip word = SkipTextRun(expression, i, true, true);
  if (word.Moved) i = word.Index + 1;
  if (i < expression.Count()) {
    const TSkip separators = SkipTextRun(expression, i, false, true);
    if (separators.Moved) i = separators.Index + 1;
  }
  return i;
}

// The first word of an expression that begins inside a text section, or its closing marker.
int FirstWordStop(const TOrlimoFormula& expression) {
  const TOrlimoElement* first = expression[0];
  if (IsTextClose(first)) return 0;
  if (!IsTextChar(first)) return -1;
  const TSkip separators = SkipTextRun(expression, 0, false, true);
  return separators.Moved ? separators.Index + 1 : 0;
}

// The backward stop in text for a caret at element c of an expression (its count at the
// end). Without word skipping, or with the caret beyond the line's end, a text running to
// the end of the expression stops there.
int PrevTextStop(const TOrlimoFormula& expression, int c, bool skipWords) {
  if (expression.Empty()) return 0;
  const int k = c < expression.Count() ? c : expression.Count() - 1;
  const TOrlimoElement* el = expression[k];
  if (!IsTextChar(el) && !IsTextSectionMarker(el)) return -1;
  if (IsTextClose(el) && k == 0) return -1;
  if (IsTextOpen(el)) return k + 1;
  if (k > 0 && IsTextOpen(expression[k - 1])) return k;
  if (!skipWords) return expression.Count();
  int i = c - 1;
  const TSkip separators = SkipTextRun(expression, i, false, false);
  if (separators.Moved) i = separators.Index - 1;
  if (i < 0) return -1;  // the previous word lies on an earlier line
  const TSkip word = SkipTextRun(expression, i, true, false);
  return word.Moved ? word.Index : i + 1;
}

}  // namespace

int SeparationSpaces() { return Settings().SeparationSpaceNumber; }

TExpressionSplit SplitIntoExpressions(const TOrlimoFormula& line, int index) {
  return SplitIntoExpressions(line, index, SeparationSpaces());
}

namespace {

// How a line divides into expressions, walked once: open(start, lost) begins an expression
// at element start (lost: the blanks the expression before gives up at its end), add(j)
// puts element j into the open one, and passed(j) follows everything element j caused.
template <typename Open, typename Add, typename Passed>
void WalkExpressions(const TOrlimoFormula& line, int separationSpaces, Open&& open, Add&& add, Passed&& passed) {
  // Below 3 blanks never separate (start-up turns such values into 0). Then a line divides
  // only at text sections, element 362 and the block markers.
  const int n = separationSpaces >= 3 ? separationSpaces : 0;
  open(0, 0);
  int blanks = 0;
  // Which side of text the element before and the last element that was no blank lie on,
  // kept rather than asked again.
  bool previousOnText = false;
  bool lastNonBlankOnText = false;
  bool anyNonBlank = false;
  for (int j = 0; j < line.Count(); ++j) {
    const TOrlimoElement* e = line[j];
    if (IsMathBlank(e)) {
      ++blanks;
      add(j);
      previousOnText = false;
    } else {
      const bool onText = OnTextSide(e);
      bool separated = false;
      if (n >= 3 && blanks >= n) {
        open(j, blanks - n);
        separated = true;
      }
      // Math after a text section starts anew even with a few blanks between: the blanks
      // stay with the text, as those before a text section stay with the math.
      const bool changed = j > 0 && (onText != previousOnText ||
                                     (!separated && IsMathBlank(line[j - 1]) && !onText && anyNonBlank &&
                                      lastNonBlankOnText));
      blanks = 0;
      anyNonBlank = true;
      lastNonBlankOnText = onText;
      previousOnText = onText;
      if (changed) {
        open(j, 0);
        add(j);
      } else if (IsBlockMarker(e)) {
        open(j, 0);
        add(j);
        open(j + 1, 0);
      } else if (e->Id == ids::ExpressionEnd) {
        add(j);
        open(j + 1, 0);
      } else {
        add(j);
      }
    }
    passed(j);
  }
}

}  // namespace

TExpressionSplit SplitIntoExpressions(const TOrlimoFormula& line, int index, int separationSpaces) {
  const int n = separationSpaces >= 3 ? separationSpaces : 0;
  TExpressionSplit split;
  split.Expressions = std::make_unique<TOrlimoFormulaList>();
  TOrlimoFormulaList& list = *split.Expressions;
  std::vector<int> lose;  // blanks each expression gives up at its end
  TOrlimoFormula* current = nullptr;
  WalkExpressions(
      line, separationSpaces,
      [&](int start, int lost) {
        if (!lose.empty()) lose.back() = lost;
        current = list.AddLine();
        lose.push_back(0);
        split.Starts.push_back(start);
      },
      [&](int j) { AddCopy(*current, *line[j]); },
      [&](int j) {
        if (j != index) return;
        // A boundary marker belongs to the expression before the one now open.
        split.Expression = list.Count() - 1 - (IsExpressionBoundary(line[j]) ? 1 : 0);
        split.Index = list.Lines(split.Expression)->Count() - 1;
      });

  // A caret beyond the line's end, however far, belongs to its last expression unless
  // blanks separate.
  if (index >= line.Count()) {
    split.Expression = list.Count() - 1;
    const int distance = index - line.Count();
    split.Index = (n == 0 || distance < n) ? current->Count() + distance : -1;
  }

  for (int k = 0; k < list.Count(); ++k) {
    if (lose[static_cast<size_t>(k)] == 0) continue;
    TOrlimoFormula& expression = *list.Lines(k);
    expression.DeleteRange(expression.Count() - lose[static_cast<size_t>(k)], expression.Count() - 1);
    if (k == split.Expression && split.Index >= expression.Count()) split.Index = -1;
  }
  return split;
}

int ExpressionCount(const TOrlimoFormula& line) {
  int count = 0;
  WalkExpressions(line, SeparationSpaces(), [&count](int, int) { ++count; }, [](int) {}, [](int) {});
  return count;
}

int ExpressionStartIndex(const TOrlimoFormulaList& document, int lineNo, int expressionNo) {
  const TOrlimoFormula* line = document.Lines(lineNo);
  if (!line) return -1;
  const TExpressionSplit split = SplitIntoExpressions(*line, -1);
  if (expressionNo < 0 || expressionNo >= static_cast<int>(split.Starts.size())) return -1;
  return split.Starts[static_cast<size_t>(expressionNo)];
}

bool IsWordSeparator(char ch) {
  switch (ch) {
    case ' ': case '!': case '(': case ')': case '*': case ',': case '-': case '.': case '/':
    case ':': case ';': case '<': case '=': case '>': case '?': case '[': case '\\': case ']':
    case '{': case '|': case '}': case '~':
      return true;
    default:
      return false;
  }
}

TSkip SkipTextRun(const TOrlimoFormula& line, int index, bool overWords, bool forward) {
  if (index < 0 || index >= line.Count()) return {};
  const auto inRun = [&](int i) {
    const TOrlimoElement* e = line[i];
    return IsTextChar(e) && !e->Marker.empty() && IsWordSeparator(e->Marker[0]) != overWords;
  };
  if (!inRun(index)) return {index, false};
  const int step = forward ? 1 : -1;
  int i = index;
  while (i + step >= 0 && i + step < line.Count() && inRun(i + step)) i += step;
  return {i, true};
}

TCaretStop NextMarkerPos(const TOrlimoFormulaList& document, int line, int column) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || column < 0) return {};
  if (document.IsInText(line, column, false)) {
    const auto close = document.FindTextCloseForward(line, column, false);
    if (close.Found) return {true, close.Line, close.Position};
    return {};
  }
  const int index = f->IndexAtPos(column);
  if (index < 0 || index >= f->Count()) return {};
  const int next = f->NextMarkerOfKinds(index, KindSet({mkOpen}));
  if (next < 0) return {};
  return {true, line, f->PosOfIndex(next)};
}

TCaretStop PrevMarkerPos(const TOrlimoFormulaList& document, int line, int column) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || column < 0) return {};
  if (document.IsInText(line, column, false) || IsTextClose(f->ElementAtPos(column))) {
    const auto open = document.FindTextOpenBackward(line, column, false);
    if (open.Found) return {true, open.Line, open.Position};
    return {};
  }
  if (f->Empty()) return {};
  const int index = column >= f->TextLength() ? f->Count() - 1 : f->IndexAtPos(column);
  const int prev = f->PrevMarkerOfKinds(index, KindSet({mkOpen}));
  if (prev < 0) return {};
  return {true, line, f->PosOfIndex(prev)};
}

namespace {

// Where an expression move starts: the caret's expression and element, and the pattern
// (a detached copy of a marker, which looks for its partner; text moves by words instead).
struct TExpressionCaret {
  const TOrlimoFormula* Line = nullptr;
  TExpressionSplit Split;
  const TOrlimoFormula* Expression = nullptr;
  const TOrlimoElement* Element = nullptr;
  TOrlimoElement Pattern;
  bool HasPattern = false;
};

// False when the caret cannot move by expression from there.
bool ExpressionCaretAt(const TOrlimoFormulaList& document, int line, int column, TExpressionCaret& caret) {
  caret.Line = document.Lines(line);
  if (!caret.Line || column < 0) return false;
  caret.Split = SplitAtCaret(*caret.Line, column);
  if (caret.Split.Index < 0) return false;
  caret.Expression = caret.Split.Expressions->Lines(caret.Split.Expression);
  caret.Element = (*caret.Expression)[caret.Split.Index];
  if (StuckAtEnd(*caret.Expression, caret.Element)) return false;
  const TOrlimoElement* e = caret.Element;
  caret.HasPattern = e && !IsTextChar(e) && !IsTextClose(e);
  if (caret.HasPattern) caret.Pattern.Assign(*e);
  return true;
}

}  // namespace

TCaretStop NextExpressionPos(const TOrlimoFormulaList& document, int line, int column) {
  TExpressionCaret caret;
  if (!ExpressionCaretAt(document, line, column, caret)) return {};
  const TOrlimoFormula* f = caret.Line;
  const TExpressionSplit& split = caret.Split;
  const TOrlimoFormula& expression = *caret.Expression;
  const TOrlimoElement* e = caret.Element;
  const TOrlimoElement& pattern = caret.Pattern;
  const bool hasPattern = caret.HasPattern;

  int stop = -1;
  if (e) {
    if (!hasPattern)
      stop = NextWordStop(expression, split.Index);
    else if (split.Index + 1 < expression.Count())
      stop = expression.FindPartner(split.Index + 1, false, &pattern);
  }
  if (stop >= 0) return {true, line, StopColumn(*f, split, split.Expression, stop)};
  if (hasPattern && !IsTextOpen(&pattern)) return {};

  // A text section running on: the following lines, each by its first expression.
  for (int l = line + 1; l < document.Count(); ++l) {
    const TOrlimoFormula& next = *document.Lines(l);
    const TExpressionSplit nextSplit = SplitIntoExpressions(next, 0);
    const TOrlimoFormula& first = *nextSplit.Expressions->Lines(0);
    if (hasPattern)
      stop = first.Empty() ? -1 : first.FindPartner(0, false, &pattern);
    else
      stop = first.Empty() ? 0 : FirstWordStop(first);
    if (stop >= 0) return {true, l, StopColumn(next, nextSplit, 0, stop)};
    if (nextSplit.Expressions->Count() > 1) return {};
  }
  return {};
}

TCaretStop PrevExpressionPos(const TOrlimoFormulaList& document, int line, int column) {
  TExpressionCaret caret;
  if (!ExpressionCaretAt(document, line, column, caret)) return {};
  const TOrlimoFormula* f = caret.Line;
  const bool withinLine = column <= f->TextLength();
  const TExpressionSplit& split = caret.Split;
  const TOrlimoFormula& expression = *caret.Expression;
  const TOrlimoElement& pattern = caret.Pattern;
  const bool hasPattern = caret.HasPattern;

  int stop = -1;
  if (hasPattern) {
    if (split.Index > 0) stop = expression.FindPartner(split.Index - 1, true, &pattern);
  } else {
    stop = PrevTextStop(expression, split.Index, withinLine);
  }
  if (stop >= 0 && (!expression.Empty() || column != 0))
    return {true, line, StopColumn(*f, split, split.Expression, stop)};
  if (hasPattern) return {};

  // The lines above, each by the end of its last expression.
  for (int l = line - 1; l >= 0; --l) {
    const TOrlimoFormula& prev = *document.Lines(l);
    const TExpressionSplit prevSplit = SplitIntoExpressions(prev, prev.Count());
    const int last = prevSplit.Expressions->Count() - 1;
    const TOrlimoFormula& lastExpression = *prevSplit.Expressions->Lines(last);
    stop = PrevTextStop(lastExpression, lastExpression.Count(), false);
    if (stop >= 0) return {true, l, StopColumn(prev, prevSplit, last, stop)};
    if (last > 0) return {};
  }
  return {};
}

}  // namespace orlimo
