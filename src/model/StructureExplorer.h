#pragma once
// An expression read level by level, as the structure window shows it. The elements nested
// deeper than the shown level are hidden: the reduced view leaves them out, the blank view
// puts as many blanks in their place, so that every other element keeps its column. A caret
// moves through the shown view by elements and follows the same element when the level or
// the view changes.
#include <string>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo {

class TStructureExplorer {
 public:
  TStructureExplorer() = default;
  TStructureExplorer(const TStructureExplorer&) = delete;
  TStructureExplorer& operator=(const TStructureExplorer&) = delete;

  // The expression explored (not owned; it must outlive the explorer's use of it). Its
  // levels are computed anew; an expression whose structures are not all closed is refused
  // (false) and the explorer keeps what it had. A shown level deeper than the expression
  // goes to its MaxLevel - 1 (at least 0). The caret goes to the view's start.
  bool SetExpression(TOrlimoFormula& source);
  // The lowest nesting level still shown (clipped to 0..MaxLevel once an expression is set).
  void SetShownLevel(int level);
  void SetBlank(bool blank);

  int ShownLevel() const { return Level; }
  int MaxLevel() const { return Source ? Source->MaxLevel : 0; }
  bool Blank() const { return BlankMode; }
  const TOrlimoFormula* SourceFormula() const { return Source; }
  const TOrlimoFormula& ReducedView() const { return Reduced; }
  const TOrlimoFormula& BlankView() const { return Blanks; }
  // The view shown and its text.
  const TOrlimoFormula& View() const { return BlankMode ? Blanks : Reduced; }
  std::string Text() const { return View().GetText(0); }

  // The caret: a column of the shown view, 0..its length.
  int Caret() const { return CaretColumn; }
  void SetCaret(int column);
  // The caret after the element that ends at or covers the column before `column` of the
  // expression, or after the nearest earlier element the view shows.
  void PlaceAtSourceColumn(int column);
  // The column of the expression the caret stands for: in the blank view the caret's
  // column, in the reduced view the first column of the element at the caret (the
  // expression's end past the last element).
  int SourceColumn() const;

  // Keys. Left: to the start of the element before the caret; Right: past the element at it.
  void StepLeft();
  void StepRight();
  // A click: the caret to the start of the element at the column.
  void ClickAt(int column);
  // One level more (false, nothing changed, at level 1 or below) or one level less (false
  // at MaxLevel). In the reduced view the caret stays after the element before it (more)
  // or at the element it was on (less), or after the nearest earlier element still shown;
  // in the blank view it keeps its column.
  bool ShowMore();
  bool ShowLess();
  // The other view, the caret after the same element.
  void SwitchView();

 private:
  void BuildViews();
  // The source index of the element of the shown view covering `column`; -1 past the end.
  int SourceIndexAt(int column) const;
  // The caret just after the last element of the shown view that stands for source index
  // `index` or an earlier one; 0 when there is none.
  void PlaceAfterSource(int index);

  TOrlimoFormula* Source = nullptr;
  int Level = 0;
  bool BlankMode = false;
  TOrlimoFormula Reduced;
  TOrlimoFormula Blanks;
  // For every element of each view, the source index it shows (a blank: the element it hides).
  std::vector<int> ReducedOrigin;
  std::vector<int> BlankOrigin;
  int CaretColumn = 0;
};

}  // namespace orlimo
