/*
 * Builds two views of one expression from its elements' nesting levels and keeps a caret in the
 * view shown. BuildViews shares each element at or above the shown level into both views and puts,
 * for a lower one, one blank per marker character into the blank view only; the origin vectors map
 * each view element back to its source index. Level and view changes go through these origins: the
 * source element at or before the caret is looked up, the views are rebuilt, and the caret is
 * placed again at or after that element.
 */
#include "model/StructureExplorer.h"

#include <algorithm>

namespace orlimo {

namespace {

// The column just past the element: its start plus its Marker's length.
int EndOf(const TOrlimoFormula& view, int index) {
  return view.PosOfIndex(index) + static_cast<int>(view[index]->Marker.size());
}

}  // namespace

bool TStructureExplorer::SetExpression(TOrlimoFormula& source) {
  if (!source.ComputeLevels()) return false;
  Source = &source;
  // MaxLevel 3 with level 5 gives level 2, and MaxLevel 0 gives 0; a level within MaxLevel is
  // kept.
  if (source.MaxLevel < Level) Level = std::max(source.MaxLevel - 1, 0);
  BuildViews();
  CaretColumn = 0;
  return true;
}

void TStructureExplorer::SetShownLevel(int level) {
  // Without an expression only the lower bound 0 applies.
  Level = Source ? std::clamp(level, 0, Source->MaxLevel) : std::max(level, 0);
  BuildViews();
}

void TStructureExplorer::SetBlank(bool blank) {
  BlankMode = blank;
  SetCaret(CaretColumn);
}

// Both views share the shown elements with the source; the blank view's blanks are its own.
void TStructureExplorer::BuildViews() {
  Reduced.Clear();
  Blanks.Clear();
  ReducedOrigin.clear();
  BlankOrigin.clear();
  if (!Source) return;
  for (int i = 0; i < Source->Count(); ++i) {
    TOrlimoElement* e = (*Source)[i];
    // At Level 2, a level-1 element with a three-character marker becomes three blanks, each with
    // origin i, so origins never fall along either view.
    if (e->NestingLevel >= Level) {
      Reduced.AppendShared(e);
      ReducedOrigin.push_back(i);
      Blanks.AppendShared(e);
      BlankOrigin.push_back(i);
    } else {
      for (size_t k = 0; k < e->Marker.size(); ++k) {
        Blanks.AddChar(' ', false);
        BlankOrigin.push_back(i);
      }
    }
  }
  // Clamps the kept caret to the rebuilt view's length.
  SetCaret(CaretColumn);
}

void TStructureExplorer::SetCaret(int column) { CaretColumn = std::clamp(column, 0, View().TextLength()); }

int TStructureExplorer::SourceIndexAt(int column) const {
  const TOrlimoFormula& view = View();
  const int index = view.IndexAtPos(column);
  if (index < 0 || index >= view.Count()) return -1;
  return (BlankMode ? BlankOrigin : ReducedOrigin)[static_cast<size_t>(index)];
}

void TStructureExplorer::PlaceAfterSource(int index) {
  const std::vector<int>& origin = BlankMode ? BlankOrigin : ReducedOrigin;
  // Origins rise along the view: the last one not after index is the place.
  const auto after = std::upper_bound(origin.begin(), origin.end(), index);
  const int last = static_cast<int>(after - origin.begin()) - 1;
  CaretColumn = last < 0 ? 0 : EndOf(View(), last);
}

void TStructureExplorer::PlaceAtSourceColumn(int column) {
  if (!Source || column <= 0) {
    CaretColumn = 0;
    return;
  }
  column = std::min(column, Source->TextLength());
  // Looks up the element covering the character just left of the column.
  PlaceAfterSource(Source->IndexAtPos(column - 1));
}

int TStructureExplorer::SourceColumn() const {
  // The blank view's caret column is returned unchanged; the reduced view is mapped through the
  // element at the caret.
  if (BlankMode || !Source) return CaretColumn;
  const int index = SourceIndexAt(CaretColumn);
  return index < 0 ? Source->TextLength() : Source->PosOfIndex(index);
}

void TStructureExplorer::StepLeft() {
  if (CaretColumn <= 0) return;
  // Moves to the start of the element covering the column left of the caret.
  CaretColumn = View().PosOfIndex(View().IndexAtPos(CaretColumn - 1));
}

void TStructureExplorer::StepRight() {
  const TOrlimoFormula& view = View();
  const int index = view.IndexAtPos(CaretColumn);
  // Past the last element there is nothing to step over, and the caret stays.
  if (index >= 0 && index < view.Count()) CaretColumn = EndOf(view, index);
}

void TStructureExplorer::ClickAt(int column) {
  const TOrlimoFormula& view = View();
  column = std::clamp(column, 0, view.TextLength());
  const int index = view.IndexAtPos(column);
  CaretColumn = index < view.Count() ? view.PosOfIndex(index) : view.TextLength();
}

bool TStructureExplorer::ShowMore() {
  if (!Source || Level < 2) return false;
  // The source element left of the caret (-1 at column 0) is taken before the rebuild changes the
  // view's columns.
  const int before = CaretColumn > 0 ? SourceIndexAt(CaretColumn - 1) : -1;
  --Level;
  BuildViews();
  if (!BlankMode) PlaceAfterSource(before);
  return true;
}

bool TStructureExplorer::ShowLess() {
  if (!Source || Level >= Source->MaxLevel) return false;
  const int at = SourceIndexAt(CaretColumn);
  ++Level;
  BuildViews();
  // In the blank view BuildViews has already clamped the caret, which keeps its column.
  if (BlankMode) return true;
  // The caret was past the last element, so it goes to the new view's end.
  if (at < 0) {
    CaretColumn = Reduced.TextLength();
    return true;
  }
  const auto shown = std::find(ReducedOrigin.begin(), ReducedOrigin.end(), at);
  // If the element at the caret is still shown the caret goes to its start; otherwise it goes
  // after the nearest earlier shown element.
  if (shown != ReducedOrigin.end())
    CaretColumn = Reduced.PosOfIndex(static_cast<int>(shown - ReducedOrigin.begin()));
  else
    PlaceAfterSource(at - 1);
  return true;
}

void TStructureExplorer::SwitchView() {
  // The element before the caret is read in the old view and the caret is placed after it in the
  // new one.
  const int before = CaretColumn > 0 ? SourceIndexAt(CaretColumn - 1) : -1;
  BlankMode = !BlankMode;
  PlaceAfterSource(before);
}

}  // namespace orlimo
