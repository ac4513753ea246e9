// TMDIChild: matrices on the document's lines. A new matrix or a resized one is written in
// its linear form through the editing session, as one step of undo.
#include <QDialog>

#include "app/MDIChild.h"
#include "app/MatrixDimension.h"
#include "app/SystemBeep.h"
#include "editor/Keys.h"
#include "matrix/OrlimoMatrix.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

// The linear form of an empty matrix of the dimensions the user asks for; none on Cancel.
// A matrix goes nowhere inside another one but on its opening marker, before it: refused
// there with a beep.
std::unique_ptr<TOrlimoFormula> AskNewMatrix(TOrlimoMainForm& frame, const TOrlimoFormulaList& document,
                                             TTextPos caret) {
  const TMatrixRange around = MatrixAtPos(document, caret.Line, caret.Column);
  if (around.Found && document.Lines(caret.Line)->IndexAtPos(caret.Column) != around.Start) {
    SystemBeep();
    return nullptr;
  }
  TFrm_MatrixDimension& dialog = MatrixDimensionDialog(frame);
  dialog.Reset();
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  TOrlimoMatrix matrix;
  if (!matrix.SetDimensions(dialog.Rows(), dialog.Cols())) return nullptr;
  return matrix.WriteToFormula();
}

// The matrix holding the position, read from the line: none when there is none.
struct TMatrixAt {
  TMatrixRange Range;
  int StartColumn = 0;
};
TMatrixAt MatrixHolding(const TOrlimoFormulaList& document, TTextPos pos, TOrlimoMatrix& matrix) {
  const TOrlimoFormula* line = document.Lines(pos.Line);
  const TMatrixRange range = line ? MatrixAtPos(document, pos.Line, pos.Column) : TMatrixRange{};
  if (!range.Found) return {};
  TOrlimoFormula formula;
  formula.CopyFrom(*line, range.Start, TCopyMode::Share, range.Count);
  if (!matrix.ReadFromFormula(formula)) return {};
  return {range, line->PosOfIndex(range.Start)};
}

}  // namespace

bool TMDIChild::InsertMatrixInto(TEditSession& session) {
  const std::unique_ptr<TOrlimoFormula> formula = AskNewMatrix(Frame, Doc, session.Caret());
  OrlimoEdit->setFocus();
  return formula && session.ReplaceSelection(*formula, true).Done;
}

bool TMDIChild::InsertMatrix() {
  SyncSession();
  const std::unique_ptr<TOrlimoFormula> formula = AskNewMatrix(Frame, Doc, Session.Caret());
  OrlimoEdit->setFocus();
  return formula && Edit([&formula](TEditSession& session) { return session.ReplaceSelection(*formula, true); });
}

void TMDIChild::ResizeMatrix() {
  TOrlimoMatrix matrix;
  const TMatrixAt at = MatrixHolding(Doc, Caret(), matrix);
  if (!at.Range.Found) return;
  SelectElements(at.Range.Line, at.Range.Start, true, at.Range.Count);
  TFrm_MatrixDimension& dialog = MatrixDimensionDialog(Frame);
  dialog.Preset(matrix.RowCount(), matrix.ColumnCount());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  OrlimoEdit->setFocus();
  if (!accepted || !matrix.SetDimensions(dialog.Rows(), dialog.Cols())) {
    DropSelection();
    return;
  }
  if (const std::unique_ptr<TOrlimoFormula> formula = matrix.WriteToFormula()) ReplaceSelection(*formula, true);
}

bool TMDIChild::MoveToMatrixCell(int key) {
  const TTextPos caret = OrlimoEdit->Caret();
  TOrlimoMatrix matrix;
  const TMatrixAt at = MatrixHolding(Doc, caret, matrix);
  if (!at.Range.Found) return false;
  auto [row, column] = matrix.CellAtOffset(caret.Column - at.StartColumn).value_or(std::pair{1, 1});
  switch (key) {
    case vk::Left: --column; break;
    case vk::Right: ++column; break;
    case vk::Prior: --row; break;
    case vk::Next: ++row; break;
    default: return false;
  }
  // Beyond the matrix's edge the caret stays, and the key is still taken.
  if (!matrix.CellAt(row, column)) return true;
  if (!OrlimoEdit->PersistentBlocks()) OrlimoEdit->DropSelection();
  MoveCaretTo({caret.Line, at.StartColumn + matrix.CellOffset(row, column)});
  return true;
}

}  // namespace orlimo
