#pragma once
// Search and replace by elements, not characters. A search expression is a line of elements
// typed as a document's are; it matches a run of whole elements of a document line:
//  - mathematics and text: element for element, each with the same id and the same marker
//    (so the x of mathematics never matches the x of prose, and text characters only match
//    text characters);
//  - mathematics and text together: the written markers of a run of whole elements spell
//    exactly the expression's text, whatever kind the elements are.
//
// The document search runs line by line from a start (a line and an element index) down or
// up, optionally wrapping round the document's ends. Replacing goes through an editing
// session, so a window mirrors it and undo takes it back; replacing every match is one step.
#include <optional>

#include "edit/EditSession.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

// The values are those of the setting SearchMode.
enum class TSearchKind : int { Math = 1, Text = 2, MathText = 3 };

// The kind a SearchMode setting stands for: 1 mathematics, 2 text, anything else both.
TSearchKind SearchKindOfMode(int mode);

struct TSearchOptions {
  TSearchKind Kind = TSearchKind::MathText;
  bool Up = false;
  bool Wrap = false;
};

// A match: its line, its first element's index and its number of elements.
struct TSearchMatch {
  int Line = 0;
  int Index = 0;
  int Count = 0;
  bool operator==(const TSearchMatch&) const = default;
};

// Within one line (Line is left 0). Forward: the first match that starts at element `start`
// or after it (a negative start is 0). Backward: the match nearest before, the one whose
// last element is at `start` or before it (a start past the end means the last element).
// Nothing for an empty pattern.
std::optional<TSearchMatch> SearchLineForward(const TOrlimoFormula& line, const TOrlimoFormula& pattern,
                                              TSearchKind kind, int start);
std::optional<TSearchMatch> SearchLineBackward(const TOrlimoFormula& line, const TOrlimoFormula& pattern,
                                               TSearchKind kind, int start);

// Whether the whole of `elements` is one match of the pattern.
bool IsWholeMatch(const TOrlimoFormula& elements, const TOrlimoFormula& pattern, TSearchKind kind);

// The document search from element `index` of `line`. Down, matches start at the start
// element or after it; up, they end before it. Past the last line (before the first) the
// search goes on at the other end when wrapping, and ends with the start line, searched
// whole the second time; without wrapping it ends at the document's end. Nothing when the
// pattern is empty or nothing matches.
std::optional<TSearchMatch> FindMatch(const TOrlimoFormulaList& document, const TOrlimoFormula& pattern,
                                      const TSearchOptions& options, int line, int index);

// Where a search from a document position starts: its line and the element index at its
// column (the line's count at or past the line's end).
TSearchMatch SearchStart(const TOrlimoFormulaList& document, TTextPos at);

// The session's operations. Each answers the change to mirror; Done tells whether it found
// (replaced) something, Beep that it found nothing.

// Selects a match, the caret at its start for an upward search, else at its end.
TEditChange SelectMatch(TEditSession& session, const TSearchMatch& match, bool up);

// Searches from the caret (or from `start`) and selects the match. The match goes to *found.
TEditChange FindNext(TEditSession& session, const TOrlimoFormula& pattern, const TSearchOptions& options,
                     TSearchMatch* found = nullptr, std::optional<TTextPos> start = {});

// When the selection is one match of the pattern it is replaced (the caret after the
// replacement, or before it when searching up); then the next match is selected. A selection
// that is no match stops it, as does an empty pattern or an empty replacement.
TEditChange ReplaceNext(TEditSession& session, const TOrlimoFormula& pattern, const TOrlimoFormula& replacement,
                        const TSearchOptions& options);

// Replaces every match from the document's start downward, without wrapping, as one step of
// undo; the caret goes back where it was. An empty replacement deletes the matches. The
// number replaced goes to *replaced.
TEditChange ReplaceAll(TEditSession& session, const TOrlimoFormula& pattern, const TOrlimoFormula& replacement,
                       TSearchKind kind, int* replaced = nullptr);

}  // namespace orlimo
