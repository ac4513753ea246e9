// The document window's overviews: the structure window on the expression at the caret and
// the header viewer on the document's titles. Both hand the caret back through the editing
// session, so the control mirrors where it went.
#include <algorithm>

#include "app/HeaderViewer.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "app/StructureW.h"
#include "app/SystemBeep.h"
#include "model/Expressions.h"

namespace orlimo {

namespace {

void CentreOn(QWidget& window, const QWidget& frame) {
  window.move(frame.geometry().center() - window.rect().center());
}

}  // namespace

void TMDIChild::ShowStructure(bool blank) {
  const TTextPos caret = OrlimoEdit->Caret();
  const TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return;
  // Beyond the line's end the end of the line is used.
  const int lineIndex = caret.Column >= line->TextLength() ? line->Count() : CaretIndex(*line, caret.Column);
  const TExpressionSplit split = SplitIntoExpressions(*line, lineIndex);
  TOrlimoFormula* expression = split.Expressions->Lines(split.Expression);
  if (!expression || expression->Empty() || IsTextOpen((*expression)[0])) return;
  if (!expression->ComputeLevels()) {
    SystemBeep();
    return;
  }
  if (expression->MaxLevel <= 0) return;
  // The level of the element at the caret; the top level past the expression's end (also
  // on the blanks that part it from the next one).
  const bool pastEnd = split.Index < 0 || split.Index >= expression->Count();
  const int level = std::max(pastEnd ? expression->MaxLevel : (*expression)[split.Index]->NestingLevel, 1);
  // The expression's first column in its line.
  const int start = line->PosOfIndex(split.Starts[static_cast<size_t>(split.Expression)]);

  TStructureW window(Frame.Msg(), &Frame);
  if (!window.Setup(OrlimoEdit->font(), level, blank, *expression,
                    std::clamp(caret.Column - start, 0, expression->TextLength())))
    return;
  CentreOn(window, Frame);
  window.exec();
  OrlimoEdit->setFocus();
  SyncSession();
  Mirror(Session.MoveCaret({caret.Line, start + window.ResultColumn()}, false));
  UpdateStatusBar();
}

void TMDIChild::ShowTitles() {
  TFrm_HeaderViewer viewer(Frame.Msg(), &Frame);
  viewer.BuildTitleTree(Doc);
  CentreOn(viewer, Frame);
  const int answer = viewer.exec();
  OrlimoEdit->setFocus();
  const TOrlimoFormula* line = Doc.Lines(viewer.ResultLine);
  const TOrlimoElement* marker = line ? line->GetElement(viewer.ResultIndex) : nullptr;
  if (answer != QDialog::Accepted || !marker) return;
  SyncSession();
  Mirror(Session.MoveCaret(
      {viewer.ResultLine, line->PosOfIndex(viewer.ResultIndex) + static_cast<int>(marker->Marker.size())}, false));
  OrlimoEdit->viewport()->update();
  UpdateStatusBar();
}

}  // namespace orlimo
