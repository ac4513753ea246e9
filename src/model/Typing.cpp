#include "model/Typing.h"

#include <algorithm>
#include <string_view>

#include "model/Completion.h"

namespace orlimo {

bool CompletesAfterTyping(const TOrlimoElement* e) {
  return e && !IsTextChar(e) && !IsTextSectionMarker(e) && e->Marker != "{" && e->Marker != "}";
}

bool TTypist::TypeChar(char ch) { return Insert(std::string_view(&ch, 1), 0); }

bool TTypist::InsertElement(int32_t id) { return Insert({}, id); }

bool TTypist::Insert(std::string_view typed, int32_t id) {
  // An element with an empty marker shows nothing either; the caret stays before it.
  if (Document.InsertAt(Position.Line, Position.Column, typed, id).empty()) return false;
  TOrlimoFormula& line = *Document.Lines(Position.Line);
  if (Completion && !typed.empty() && CompletesAfterTyping(line.ElementAtPos(Position.Column))) {
    int index = line.IndexAtPos(Position.Column);
    CompleteAt(line, index);
  }
  // After the marker now at the caret's old column: past a completed marker, and after an
  // opening marker, so that its first argument is typed next.
  const int index = line.IndexAtPos(Position.Column);
  if (const TOrlimoElement* e = line.GetElement(index))
    Position.Column = line.PosOfIndex(index) + static_cast<int>(e->Marker.size());
  return true;
}

void TTypist::LineBreak() {
  Document.SplitLine(Position.Line, Position.Column);
  ++Position.Line;
  Position.Column = 0;
}

void TTypist::Delete() { Document.DeleteAt(Position.Line, Position.Column); }

void TTypist::Left() {
  const TOrlimoFormula* line = Document.Lines(Position.Line);
  if (!line) return;
  const int column = std::min(Position.Column, line->TextLength());
  if (column > 0) {
    Position.Column = line->PosOfIndex(line->IndexAtPos(column - 1));
  } else if (Position.Line > 0) {
    --Position.Line;
    Position.Column = Document.Lines(Position.Line)->TextLength();
  }
}

void TTypist::Right() {
  const TOrlimoFormula* line = Document.Lines(Position.Line);
  if (!line) return;
  const int index = line->IndexAtPos(Position.Column);
  if (const TOrlimoElement* e = line->GetElement(index)) {
    Position.Column = line->PosOfIndex(index) + static_cast<int>(e->Marker.size());
  } else if (Position.Line + 1 < Document.Count()) {
    ++Position.Line;
    Position.Column = 0;
  }
}

}  // namespace orlimo
