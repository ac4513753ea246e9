/*
 * Search and replace over the formula lines of a document or session. MatchAt tests a pattern at
 * one element, and the line searches scan forward or backward from a start index. FindMatch walks
 * the lines one by one and can wrap around the document. FindNext selects a match through the
 * session's SelectElements. ReplaceNext and ReplaceAll chain session operations and fold their
 * TEditChange results together with Then, keeping the caret and selection of the last operation.
 */
#include "edit/Search.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "edit/FormulaBuffers.h"

namespace orlimo {

namespace {

// Elements count as equal when both Id and Marker agree; no other field is compared.
bool SameElement(const TOrlimoElement& a, const TOrlimoElement& b) { return a.Id == b.Id && a.Marker == b.Marker; }

// The number of elements of the match that starts at element i; 0 when none starts there.
// `text` is the pattern's written text (the mathematics-and-text kind compares that).
int MatchAt(const TOrlimoFormula& line, const TOrlimoFormula& pattern, std::string_view text, TSearchKind kind,
            int i) {
  // The Math and Text kinds compare element by element. Only MathText compares the written text.
  if (kind != TSearchKind::MathText) {
    const int count = pattern.Count();
    if (i + count > line.Count()) return 0;
    for (int j = 0; j < count; ++j)
      if (!SameElement(*line[i + j], *pattern[j])) return 0;
    return count;
  }
  // Whole elements only: each marker must be the next piece of the text, and the last one
  // must end exactly where the text does.
  for (int k = i; k < line.Count(); ++k) {
    const std::string& marker = line[k]->Marker;
    if (!text.starts_with(marker)) return 0;
    text.remove_prefix(marker.size());
    if (text.empty()) return k - i + 1;
  }
  return 0;
}

// Nothing to look for: no elements, or (comparing texts) no characters.
bool EmptyPattern(const TOrlimoFormula& pattern, std::string_view text, TSearchKind kind) {
  return pattern.Empty() || (kind == TSearchKind::MathText && text.empty());
}

// A later change taken into an earlier one: the lines of both, the state after the later.
void Then(TEditChange& total, const TEditChange& later) {
  // Saves the fields that accumulate before `total` takes on the later change's caret, selection
  // and beep. Echo is cleared because it belongs to a single operation.
  const TLineChange lines = total.Lines;
  const bool done = total.Done;
  const bool resync = total.Resync;
  const bool restyled = total.Restyled;
  total = later;
  total.Lines = lines;
  total.Lines.Add(later.Lines);
  total.Done = done || later.Done;
  total.Resync = resync || later.Resync;
  total.Restyled = restyled || later.Restyled;
  total.Echo = nullptr;
}

// What the window shows already: the session's caret and selection, nothing changed.
TEditChange Unchanged(const TEditSession& session, bool beep = false) {
  TEditChange change;
  change.Beep = beep;
  change.Caret = session.Caret();
  change.Active = session.Caret();
  if (const std::optional<TTextRange> selection = session.Selection()) {
    // Which end is the anchor is inferred from whether the caret stands at the selection's start.
    const bool caretAtStart = session.Caret() == selection->Start;
    change.Anchor = caretAtStart ? selection->End : selection->Start;
    change.Active = caretAtStart ? selection->Start : selection->End;
  }
  return change;
}

}  // namespace

// Mode 1 gives Math and mode 2 gives Text; every other value, including 0, gives MathText.
TSearchKind SearchKindOfMode(int mode) {
  if (mode == 1) return TSearchKind::Math;
  if (mode == 2) return TSearchKind::Text;
  return TSearchKind::MathText;
}

std::optional<TSearchMatch> SearchLineForward(const TOrlimoFormula& line, const TOrlimoFormula& pattern,
                                              TSearchKind kind, int start) {
  const std::string text = kind == TSearchKind::MathText ? pattern.GetText(0) : std::string();
  if (EmptyPattern(pattern, text, kind)) return std::nullopt;
  // A negative start counts as 0. A start at or past the element count finds nothing.
  for (int i = std::max(start, 0); i < line.Count(); ++i)
    if (const int count = MatchAt(line, pattern, text, kind, i)) return TSearchMatch{0, i, count};
  return std::nullopt;
}

std::optional<TSearchMatch> SearchLineBackward(const TOrlimoFormula& line, const TOrlimoFormula& pattern,
                                               TSearchKind kind, int start) {
  const std::string text = kind == TSearchKind::MathText ? pattern.GetText(0) : std::string();
  if (EmptyPattern(pattern, text, kind)) return std::nullopt;
  // A match must also end at or before `last`. For example, with start 5, a three-element match at
  // index 4 ends at 6 and is skipped. When start is the line's count, the whole line is searched.
  const int last = std::min(start, line.Count() - 1);
  for (int i = last; i >= 0; --i) {
    const int count = MatchAt(line, pattern, text, kind, i);
    if (count > 0 && i + count - 1 <= last) return TSearchMatch{0, i, count};
  }
  return std::nullopt;
}

bool IsWholeMatch(const TOrlimoFormula& elements, const TOrlimoFormula& pattern, TSearchKind kind) {
  const std::optional<TSearchMatch> match = SearchLineForward(elements, pattern, kind, 0);
  // The pattern must match from element 0 and cover every element. For MathText, the count is the
  // number of elements that were consumed.
  return match && match->Index == 0 && match->Count == elements.Count();
}

std::optional<TSearchMatch> FindMatch(const TOrlimoFormulaList& document, const TOrlimoFormula& pattern,
                                      const TSearchOptions& options, int line, int index) {
  const int lines = document.Count();
  // FindMatch checks only for an empty pattern here; a MathText pattern with no characters is
  // turned away by the line searches.
  if (lines == 0 || pattern.Empty()) return std::nullopt;
  const int first = std::clamp(line, 0, lines - 1);
  const int step = options.Up ? -1 : 1;
  bool wrapped = false;
  for (int l = first;;) {
    const TOrlimoFormula& formula = *document.Lines(l);
    // The start line from the start, every other line (and the start line when the search
    // comes round to it again) whole.
    const bool fromStart = l == first && !wrapped;
    // On the start line, searching up begins before `index` and searching down begins at it. An
    // upward match therefore has to end before the element at the caret.
    std::optional<TSearchMatch> match =
        options.Up ? SearchLineBackward(formula, pattern, options.Kind, fromStart ? index - 1 : formula.Count())
                   : SearchLineForward(formula, pattern, options.Kind, fromStart ? index : 0);
    if (match) {
      match->Line = l;
      return match;
    }
    if (wrapped && l == first) return std::nullopt;
    l += step;
    if (l < 0 || l >= lines) {
      if (!options.Wrap) return std::nullopt;
      l = options.Up ? lines - 1 : 0;
      wrapped = true;
    }
  }
}

TSearchMatch SearchStart(const TOrlimoFormulaList& document, TTextPos at) {
  const int line = std::clamp(at.Line, 0, std::max(document.Count() - 1, 0));
  const TOrlimoFormula* formula = document.Lines(line);
  return {line, formula ? ElementIndexAt(*formula, std::max(at.Column, 0)) : 0, 0};
}

TEditChange SelectMatch(TEditSession& session, const TSearchMatch& match, bool up) {
  // Passing `up` as caretAtStart leaves the caret at the match's start when searching upward. The
  // next upward search then begins before the match, and the next downward one after it.
  return session.SelectElements(match.Line, match.Index, up, match.Count);
}

TEditChange FindNext(TEditSession& session, const TOrlimoFormula& pattern, const TSearchOptions& options,
                     TSearchMatch* found, std::optional<TTextPos> start) {
  // Starting from the caret means that after a downward match, where the caret sits at the match's
  // end, the next search begins past that match.
  const TSearchMatch from = SearchStart(session.Document(), start.value_or(session.Caret()));
  const std::optional<TSearchMatch> match = FindMatch(session.Document(), pattern, options, from.Line, from.Index);
  // When nothing is found, the session is left as it was and the change only beeps.
  if (!match) return Unchanged(session, true);
  if (found) *found = *match;
  return SelectMatch(session, *match, options.Up);
}

TEditChange ReplaceNext(TEditSession& session, const TOrlimoFormula& pattern, const TOrlimoFormula& replacement,
                        const TSearchOptions& options) {
  // Unlike ReplaceAll, this refuses an empty replacement, without beeping.
  if (pattern.Empty() || replacement.Empty()) return Unchanged(session);
  TEditChange total = Unchanged(session);
  // Only a selection that is exactly one match gets replaced. A selection over several lines, or
  // one that does not match, makes the call return without searching on.
  if (session.HasSelection()) {
    const std::unique_ptr<TOrlimoFormula> selected = session.SelectedFormula();
    if (!selected || !IsWholeMatch(*selected, pattern, options.Kind)) return total;
    Then(total, session.ReplaceSelection(replacement, options.Up));
  }
  Then(total, FindNext(session, pattern, options));
  return total;
}

TEditChange ReplaceAll(TEditSession& session, const TOrlimoFormula& pattern, const TOrlimoFormula& replacement,
                       TSearchKind kind, int* replaced) {
  int count = 0;
  const TTextPos caret = session.Caret();
  TEditChange total = Unchanged(session);
  {
    // All the replacements happen while a single TUndoGroup on the history is alive. It ends
    // before the caret is put back.
    const TUndoGroup step(session.History());
    // The search runs downward without wrap from the document's start, so matches are met in
    // document order and the loop stops at the document's end.
    const TSearchOptions down{kind, false, false};
    TSearchMatch from{0, 0, 0};
    while (const std::optional<TSearchMatch> match =
               FindMatch(session.Document(), pattern, down, from.Line, from.Index)) {
      Then(total, SelectMatch(session, *match, false));
      const TEditChange change = replacement.Empty() ? session.DeleteSelectedRange(umRecord)
                                                     : session.ReplaceSelection(replacement, false);
      Then(total, change);
      // On after the replacement; a match that could not be replaced is passed over.
      if (change.Done) {
        ++count;
        // The search continues from wherever the replacement or deletion left the caret.
        from = SearchStart(session.Document(), session.Caret());
      } else {
        // A match that could not be replaced is skipped. For example, a match at index 3 with
        // count 2 continues the search at index 5 on the same line.
        from = {match->Line, match->Index + match->Count, 0};
      }
    }
  }
  if (replaced) *replaced = count;
  // The caret goes back to its old position as it stands; it is not shifted for the replaced
  // lengths.
  session.SetCaret(caret);
  session.DropSelection();
  total.Caret = total.Active = caret;
  total.Anchor.reset();
  // The returned change never beeps, and it counts as done only when at least one match was
  // replaced.
  total.Beep = false;
  total.Done = count > 0;
  return total;
}

}  // namespace orlimo
