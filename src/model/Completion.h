#pragma once
// Multi-character markers are typed one character at a time; completion recognises them
// afterwards and merges the single characters into the element whose marker they spell.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

// The run of composable elements around index: its first element index, the index after
// its last element, and the concatenated markers (empty when start is at the line's end).
struct TCompletionRun {
  int Start = 0;
  int End = 0;
  std::string Text;
};
TCompletionRun CompletionRun(const TOrlimoFormula& line, int index);

// The first multi-character marker in text that starts after position (matches never
// overlap; earliest first, then the longer marker, then the higher id).
struct TMarkerMatch {
  const TR_OrlimoWritingElements* Item = nullptr;
  int Position = 0;
};
std::optional<TMarkerMatch> FindNextMarker(std::string_view text, int position);

// Whether the span [column, column + length) starts and ends on element boundaries.
bool MarkerFitsElements(const TOrlimoFormula& line, int column, int length);
// Replaces the elements covering the entry's marker at column by a copy of the entry.
// Returns the index after the new element, or -1.
int ReplaceByMarker(TOrlimoFormula& line, int column, const TOrlimoElement& entry);

// Completion at an element. On return index is where the caller goes on (-1: nothing).
bool CompleteAt(TOrlimoFormula& line, int& index);
// Whether a character typed in mathematics that became this element is completed with its
// neighbours: in mathematics, except at the braces.
bool CompletesAfterTyping(const TOrlimoElement* element);
void CompleteAll(TOrlimoFormula& line);

class ElementNotFoundInTextException : public std::runtime_error {
 public:
  explicit ElementNotFoundInTextException(char ch)
      : std::runtime_error(std::string("Unable to get element from \"") + ch + "\"") {}
};

// A new line from a string of markers (calculator results, script text): a character
// that is no one-character marker is typed as a key would type it, and multi-character
// markers are completed at the end. Throws ElementNotFoundInTextException when an element
// cannot be made.
std::unique_ptr<TOrlimoFormula> FormulaFromString(std::string_view text);

}  // namespace orlimo
