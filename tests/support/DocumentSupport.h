#pragma once
// Helpers for tests of the document and clipboard formats: documents written in a compact
// notation, documents rendered back to it, and XML reduced to its meaningful shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo::test {

// A document from lines in a compact notation: '"' opens or closes a text section (sections
// may run over lines); every other character is typed as math outside sections and as prose
// inside them. Needs the fixture dictionary.
std::unique_ptr<TOrlimoFormulaList> BuildDocument(const std::vector<std::string>& lines);

// One line in that notation, unambiguously: text-section markers as '"' (an opening marker
// of a title followed by "#" and its level), prose characters as they are, every math
// element as its marker in brackets ("[1][+][ ]").
std::string Render(const TOrlimoFormula& line);
std::vector<std::string> Render(const TOrlimoFormulaList& document);

// The same lines, elements (ids and markers) and title levels.
::testing::AssertionResult SameDocument(const TOrlimoFormulaList& expected, const TOrlimoFormulaList& actual);

// The XML without its declaration and without the whitespace between nodes, which carries
// no meaning: what a reader of the format sees.
std::string Compact(std::string_view xml);

}  // namespace orlimo::test
