#pragma once
// Searching a document window from outside the search window's own commands: the script
// module's Find.
#include <optional>

#include "text/TextPos.h"

namespace orlimo {

class TMDIChild;
class TOrlimoFormula;
class TOrlimoMainForm;

// Searches the window's document for the pattern from `start` (the caret without one) as
// the search window's find-next does, with its "up" and "wrap" boxes set as given, and
// selects the match. The position of the match's first element; none when nothing matched.
std::optional<TTextPos> FindInDocument(TOrlimoMainForm& frame, TMDIChild& window, const TOrlimoFormula& pattern,
                                       bool up, bool wrap, std::optional<TTextPos> start = {});

}  // namespace orlimo
