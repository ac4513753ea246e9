#pragma once
// Keys applied to a document the way a document window applies them, without the window's
// undo, speech and display: for documents typed from outside (orlimo-tool, benchmarks).
#include <cstdint>
#include <string_view>

#include "model/OrlimoFormula.h"
#include "text/TextPos.h"

namespace orlimo {

// Whether a character typed in mathematics that became this element is completed with its
// neighbours: in mathematics, except at the braces.
bool CompletesAfterTyping(const TOrlimoElement* element);

class TTypist {
 public:
  // The document must hold the caret's line (a new document: one empty line).
  explicit TTypist(TOrlimoFormulaList& document, TTextPos caret = {}, bool completion = true)
      : Document(document), Position(caret), Completion(completion) {}

  // A typed character: InsertAt at the caret; then, with completion and when it landed in
  // mathematics, CompleteAt at it. False: refused, nothing changed.
  bool TypeChar(char ch);
  // An element by id (-1 next separator, -2 closing marker, -3/-4 text markers), not
  // completed. False: refused, nothing changed.
  bool InsertElement(int32_t id);
  // Enter: the line splits at the caret, which goes to the start of the new line.
  void LineBreak();
  // The Delete key: the element at the caret, or at a line's end the next line joins.
  void Delete();
  // To the start of the element before the caret, or to the end of the line above.
  void Left();
  // Past the element at the caret, or to the start of the line below.
  void Right();

  const TTextPos& Caret() const { return Position; }

 private:
  bool Insert(std::string_view typed, int32_t id);

  TOrlimoFormulaList& Document;
  TTextPos Position;
  bool Completion;
};

}  // namespace orlimo
