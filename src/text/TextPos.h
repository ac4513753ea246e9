#pragma once
// A place in lines of text: line and column, both from 0, compared line first. Columns
// beyond a line's end are valid places for a caret (virtual blanks). Documents, editing
// sessions, undo records, speech and every editor control count places this way.
#include <compare>

namespace orlimo {

struct TTextPos {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const TTextPos&) const = default;
};

// The lines from Start up to End; End.Column is exclusive. A column at or past its line's
// end means the line's end.
struct TTextRange {
  TTextPos Start;
  TTextPos End;
  bool operator==(const TTextRange&) const = default;
};

}  // namespace orlimo
