// Editing a document of lines: insertion at a column, deletion, joining and splitting lines,
// text sections and titles across lines.
#include <algorithm>
#include <optional>

#include "model/ElementDictionary.h"
#include "model/Expressions.h"
#include "model/OrlimoFormula.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

bool OpensOrContinuesText(const TOrlimoElement* e) { return IsTextChar(e) || IsTextOpen(e); }

// The id of the structure marker that a request for the next separator (-1) or the
// closing marker (-2) at element index refers to, looked up in the expression that holds
// the position; nothing when there is none. (The expressions are copies freed on return.)
std::optional<int32_t> RequestedStructure(const TOrlimoFormula& line, int index) {
  const TExpressionSplit split = SplitIntoExpressions(line, index);
  if (split.Index < 0 || !split.Expressions) return std::nullopt;
  const TOrlimoFormulaList& expressions = *split.Expressions;
  int number = split.Expression;
  int at = split.Index;
  const TOrlimoFormula* expression = expressions.Lines(number);
  if (!expression) return std::nullopt;
  // At the start of a text section or after a block, the structure is the one before it.
  const TOrlimoElement* first = expression->GetElement(0);
  if (at == 0 && number > 0 && (IsTextOpen(first) || (first && first->Id == ids::BlockClose))) {
    expression = expressions.Lines(--number);
    at = expression->Count();
  }
  if (const TOrlimoElement* m = expression->GetElement(expression->EnclosingMarker(at))) return m->Id;
  const TOrlimoFormula* previous = expressions.Lines(number - 1);
  const TOrlimoElement* last = previous ? previous->GetElement(previous->Count() - 1) : nullptr;
  if (last && last->Id == ids::BlockClose)
    if (const TOrlimoElement* m = line.GetElement(line.EnclosingMarker(line.Count()))) return m->Id;
  return std::nullopt;
}

// The element an insertion would create, as far as its id is concerned.
int32_t InsertedId(std::string_view text, int32_t id, bool inText) {
  if (text.empty()) return id;
  if (inText) return TextCharId;
  const TOrlimoElement* entry = TypedCharEntry(text[0]);
  return entry ? entry->Id : PlainCharId;
}

// Combines the classification of one more line with the result so far.
int CombineClasses(int running, int value) {
  static constexpr int table[7][7] = {
      // value: -3  -2  -1   0   1   2   3
      {-3, -2, -1, 0, 1, 2, 3},      // running -3
      {-2, -2, 3, -2, -2, -3, -3},   // running -2
      {-1, 1, -1, -3, -3, -1, -1},   // running -1
      {0, -3, -1, 0, 1, -3, -3},     // running 0
      {1, -3, -1, 1, 1, -3, -3},     // running 1
      {2, -2, -3, -3, -3, 2, 3},     // running 2
      {3, -2, -3, -3, -3, 3, 3},     // running 3
  };
  return table[running + 3][value + 3];
}

// Element index at a column, for walks that may start past the end: -1 and Count mean
// "from the line's end".
int StartIndex(const TOrlimoFormula& line, int position, bool byIndex) {
  if (byIndex) return (position < 0 || position > line.Count()) ? line.Count() : position;
  return line.IndexAtPos(position);
}

}  // namespace

TOrlimoElement* TOrlimoFormulaList::ElementAt(int line, int column) const {
  const TOrlimoFormula* f = Lines(line);
  return f ? f->ElementAtPos(column) : nullptr;
}

std::string TOrlimoFormulaList::InsertAt(int line, int column, std::string_view text, int32_t id) {
  std::string result;
  TOrlimoFormula* f = Lines(line);
  if (!f && line == 0 && Empty()) f = AddLine();
  if (!f || column < 0) return result;

  if (text.empty() && (id == -1 || id == -2)) {
    const int length = f->TextLength();
    const int index = column < length ? f->IndexAtPos(column) : f->Count() + (column - length);
    const std::optional<int32_t> structure = RequestedStructure(*f, index);
    if (!structure || *structure == ids::Block || *structure == ids::Matrix) return result;
  }

  const bool inText = IsInText(line, column, false);
  if (InsertedId(text, id, inText) == ids::Block && IsInsideBlock(*this, line, column)) return result;

  const TOrlimoElement* element = f->InsertAtPos(column, id, inText, ' ', text);
  if (!element) return result;
  result = element->Marker;
  const int after = column + static_cast<int>(element->Marker.size());
  // A text section is opened and closed at once; a closing marker typed in text starts a
  // new section after it, so the text that follows stays text.
  if (IsTextOpen(element) || IsTextClose(element)) {
    if (const TOrlimoElement* next = f->InsertAtPos(after, IsTextOpen(element) ? -2 : -3, false, ' ', {}))
      result += next->Marker;
  } else if (element->Id == ids::Block) {
    // The block's closing marker follows after one blank, right beside the opening marker,
    // so the characters returned are the ones that now stand at the column.
    const TOrlimoElement* blank = f->InsertAtPos(after, 0, false, ' ', " ");
    const int closeAt = after + static_cast<int>(blank->Marker.size());
    if (const TOrlimoElement* close = f->InsertAtPos(closeAt, -2, false, ' ', {}))
      result += blank->Marker + close->Marker;
    else
      f->DeleteElement(f->IndexAtPos(after));  // no closing entry: no blank either
  }
  return result;
}

int TOrlimoFormulaList::DeleteAt(int line, int column) {
  TOrlimoFormula* f = Lines(line);
  if (!f || column < 0) return 0;
  const int length = f->TextLength();
  if (line < Count() - 1 && column >= length) {
    // Blanks up to the column; inside a text section they are text like their neighbours.
    const bool inText = column > length && IsInText(line, length, false);
    for (int i = length; i < column; ++i) f->AddChar(' ', inText);
    f->CopyFrom(*Lines(line + 1), 0, TCopyMode::Move);
    DeleteLine(line + 1);
    return 1;
  }
  const int index = f->IndexAtPos(column);
  const TOrlimoElement* e = f->GetElement(index);
  if (!e) return 0;
  const int width = static_cast<int>(e->Marker.size());
  f->DeleteElement(index);
  return width;
}

bool TOrlimoFormulaList::DeleteSelection(int firstLine, int firstColumn, int lastLine, int endColumn) {
  TOrlimoFormula* first = Lines(firstLine);
  TOrlimoFormula* last = Lines(lastLine);
  if (!first || !last || lastLine < firstLine || firstColumn < 0 || endColumn < 0) return false;
  // A selection that runs past the end of its last line ends at that line's end, as in the
  // editor, where the columns past the end hold no characters.
  endColumn = std::min(endColumn, last->TextLength());
  const int h = first->IndexAtPos(firstColumn);
  if (h < 0) return false;
  const int d = last->IndexAtPos(endColumn);
  if (CutsMatrix(*this, firstLine, lastLine, d, h) || CutsBlock(*this, firstLine, lastLine, d, h)) return false;
  const int kind = ClassifyLines(firstLine, lastLine, endColumn, firstColumn);
  if (kind == -1 || kind == -2) return false;
  const int l = last->IndexAtPos(endColumn - 1);

  if (firstLine == lastLine) {
    if (l < h) return false;  // nothing selected
    first->DeleteRange(h, l);
    return true;
  }
  first->DeleteRange(h, first->Count() - 1);
  last->DeleteRange(0, l);
  first->CopyFrom(*last, 0, TCopyMode::Move);
  Items.erase(Items.begin() + firstLine + 1, Items.begin() + lastLine + 1);
  return true;
}

void TOrlimoFormulaList::SplitLine(int line, int column) {
  TOrlimoFormula* f = Lines(line);
  if (!f || column < 0) return;
  if (column == 0) {
    InsertLine(line);
    return;
  }
  TOrlimoFormula* next = InsertLine(line + 1);
  const int index = f->IndexAtPos(column);
  if (index >= 0 && index < f->Count()) next->CopyFrom(*f, index, TCopyMode::Move);
}

bool TOrlimoFormulaList::IsInText(int line, int position, bool byIndex) const {
  const TOrlimoFormula* f = Lines(line);
  if (!f || position < 0) return false;
  int i = byIndex ? std::min(position, f->Count()) : f->IndexAtPos(position);
  if (i < 0) i = f->Count();
  if (i < f->Count()) {
    const TOrlimoElement* e = f->GetElement(i);
    return IsTextChar(e) || IsTextClose(e);
  }
  // At a line's end the line before it decides, over empty lines: text goes on after a
  // text character or an opening marker.
  for (int l = line; l >= 0; --l) {
    const TOrlimoFormula* above = Lines(l);
    if (!above->Empty()) return OpensOrContinuesText(above->GetElement(above->Count() - 1));
  }
  return false;
}

int TOrlimoFormulaList::ClassifyLines(int firstLine, int lastLine, int endColumn, int firstColumn) const {
  if (!Lines(firstLine) || !Lines(lastLine) || lastLine < firstLine) return -3;
  int running = -3;
  for (int l = firstLine; l <= lastLine; ++l) {
    const TOrlimoFormula* f = Lines(l);
    int first = 0;
    int end = f->Count();
    if (l == firstLine) {
      first = f->IndexAtPos(firstColumn);
      // Starting past the end selects nothing of this line.
      if (first < 0) first = firstColumn > 0 ? f->Count() : 0;
    }
    if (l == lastLine) end = f->IndexAtPos(endColumn);  // past the end (-1): the whole rest
    running = CombineClasses(running, f->ClassifyRange(first, end));
  }
  return running;
}

TOrlimoFormulaList::TTitleMarker TOrlimoFormulaList::TitleMarkerAt(int line, int index) const {
  TTitleMarker result;
  const TOrlimoFormula* f = Lines(line);
  if (!f) return result;
  if (index < 0 || index > f->Count() || f->Empty()) index = f->Count();
  result.Element = f->GetElement(index);
  if (IsTextOpen(result.Element)) {
    result.Found = true;
    result.Marker = result.Element;
    return result;
  }
  if (!IsInText(line, index, true)) return result;
  const TDocPos open = FindTextOpenBackward(line, index, true);
  if (!open.Found) return result;
  result.Found = true;
  result.Marker = Lines(open.Line)->GetElement(open.Position - 1);
  return result;
}

std::optional<int> TOrlimoFormulaList::GetTitleLevel(int line, int index) const {
  const TTitleMarker title = TitleMarkerAt(line, index);
  if (!title.Found) return std::nullopt;
  return title.Marker->TitleLevel;
}

void TOrlimoFormulaList::SetTitleLevel(int line, int index, int level) {
  if (level < 0 || level > 4) return;
  const TTitleMarker title = TitleMarkerAt(line, index);
  if (title.Found) title.Marker->TitleLevel = level;
}

TOrlimoFormulaList::TDocPos TOrlimoFormulaList::FindTextOpenBackward(int line, int position, bool byIndex) const {
  TDocPos result;
  const TOrlimoFormula* f = Lines(line);
  if (!f) return result;
  int i = StartIndex(*f, position, byIndex);
  if (i < 0 || i >= f->Count()) i = f->Count() - 1;
  for (int l = line; l >= 0; --l) {
    f = Lines(l);
    if (l != line) i = f->Count() - 1;
    for (; i >= 0; --i) {
      const TOrlimoElement* e = f->GetElement(i);
      if (IsTextOpen(e)) {
        result = {true, l, byIndex ? i + 1 : f->PosOfIndex(i) + static_cast<int>(e->Marker.size())};
        return result;
      }
      if (!IsTextChar(e) && !IsTextClose(e)) return result;
    }
  }
  return result;
}

TOrlimoFormulaList::TDocPos TOrlimoFormulaList::FindTextCloseForward(int line, int position, bool byIndex) const {
  TDocPos result;
  const TOrlimoFormula* f = Lines(line);
  if (!f) return result;
  // From the end of a line the walk goes on with the next line: the line's last element
  // lies before the position and may be the opening marker of this very section.
  int i = StartIndex(*f, position, byIndex);
  if (i < 0) i = f->Count();
  for (int l = line; l < Count(); ++l) {
    f = Lines(l);
    if (l != line) i = 0;
    for (; i < f->Count(); ++i) {
      const TOrlimoElement* e = f->GetElement(i);
      if (IsTextClose(e)) {
        result = {true, l, byIndex ? i : f->PosOfIndex(i)};
        return result;
      }
      if (!IsTextChar(e)) return result;
    }
  }
  return result;
}

TOrlimoFormulaList::TSnap TOrlimoFormulaList::SnapToElement(int line, int column, bool backward, bool) const {
  TSnap result{false, column};
  const TOrlimoFormula* f = Lines(line);
  if (!f || column < 0 || column >= f->TextLength()) return result;
  const int index = f->IndexAtPos(column);
  const int start = f->PosOfIndex(index);
  result.Column = (backward || column == start) ? start : start + static_cast<int>(f->GetElement(index)->Marker.size());
  result.Moved = result.Column != column;
  return result;
}

std::string TOrlimoFormulaList::GetText(int blankMode) const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += Items[static_cast<size_t>(i)]->GetText(blankMode);
  }
  return text;
}

void TOrlimoFormulaList::AppendCopies(const TOrlimoFormulaList& source) {
  // Counted first: the source may be this document.
  const int count = source.Count();
  for (int i = 0; i < count; ++i) AddLine()->CopyFrom(*source.Lines(i), 0, TCopyMode::Copy);
}

}  // namespace orlimo
