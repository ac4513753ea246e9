#pragma once
// A line divides into expressions: formulas side by side, separated by runs of blanks (the
// setting SeparationSpaceNumber, 3 or more; 0 means blanks never separate), by text
// sections, by the expression separator and by block markers. And the caret stops that walk
// markers, expressions and words.
#include <memory>
#include <string>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo {

// The blanks that separate two expressions, from the installed settings.
int SeparationSpaces();

struct TExpressionSplit {
  std::unique_ptr<TOrlimoFormulaList> Expressions;  // fresh copies, sharing nothing with the line
  int Expression = 0;  // the expression that holds index
  int Index = -1;      // index within it; -1: the position belongs to no expression
  // For each expression, the element index in the line where it starts. Expression k holds
  // copies of the line's elements Starts[k] onwards, one for one; the blanks between its
  // end and Starts[k + 1] are those dropped after a separating run.
  std::vector<int> Starts;
};
TExpressionSplit SplitIntoExpressions(const TOrlimoFormula& line, int index);
TExpressionSplit SplitIntoExpressions(const TOrlimoFormula& line, int index, int separationSpaces);
// How many expressions SplitIntoExpressions gives the line, without making them.
int ExpressionCount(const TOrlimoFormula& line);

// Element index in the document line where that expression starts, or -1.
int ExpressionStartIndex(const TOrlimoFormulaList& document, int lineNo, int expressionNo);

// Characters that end a word in text: blank ! ( ) * , - . / : ; < = > ? [ \ ] { | } ~
bool IsWordSeparator(char ch);
struct TSkip {
  int Index = -1;
  bool Moved = false;
};
TSkip SkipTextRun(const TOrlimoFormula& line, int index, bool overWords, bool forward);

struct TCaretStop {
  bool Moved = false;
  int Line = 0;
  int Column = 0;
};
TCaretStop NextMarkerPos(const TOrlimoFormulaList& document, int line, int column);
TCaretStop PrevMarkerPos(const TOrlimoFormulaList& document, int line, int column);
TCaretStop NextExpressionPos(const TOrlimoFormulaList& document, int line, int column);
TCaretStop PrevExpressionPos(const TOrlimoFormulaList& document, int line, int column);

}  // namespace orlimo
