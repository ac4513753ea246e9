// The main window's calculator commands: the pocket calculator, and the calculation of the
// expression at the caret of a document (or of its selection), shown in the viewer or pasted.
#include <QApplication>

#include "app/FeatureCommands.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "calc/CalculatorEngine.h"
#include "calc/CalculatorWindows.h"
#include "edit/FormulaBuffers.h"
#include "errors/ErrorReport.h"
#include "menus/CommandTable.h"
#include "model/Expressions.h"

namespace orlimo {

namespace {

// What a document offers the calculator: the selection as one line, or else the expression
// of the caret's line that holds the caret. nullptr when there is nothing to calculate; a
// selection over several lines is refused with a message.
std::unique_ptr<TOrlimoFormula> FormulaToCalculate(const TDocumentWindowBase& window) {
  const TOrlimoFormulaList& document = window.Document();
  if (const std::optional<TTextRange> selection = window.Selection()) {
    if (selection->Start.Line != selection->End.Line) {
      ReportError("TOrlimoMainForm", erShow, ecMultiLineSelected);
      return nullptr;
    }
    TOrlimoBuffer piece;
    if (!CopyRangeToBuffer(document, piece, *selection, false) || piece.Empty()) return nullptr;
    auto formula = std::make_unique<TOrlimoFormula>();
    formula->CopyFrom(*piece.Lines(0), 0, TCopyMode::Copy);
    return formula;
  }
  const TTextPos caret = window.Caret();
  const TOrlimoFormula* line = document.Lines(caret.Line);
  if (!line) return nullptr;
  // A caret past the line's end stands after its last element, as far away as it is.
  const int length = line->TextLength();
  const int index = caret.Column >= length ? line->Count() + caret.Column - length : line->IndexAtPos(caret.Column);
  TExpressionSplit split = SplitIntoExpressions(*line, index);
  if (split.Index < 0 || !split.Expressions->Lines(split.Expression)) return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  formula->CopyFrom(*split.Expressions->Lines(split.Expression), 0, TCopyMode::Move);
  return formula;
}

void CalculateExpression(TOrlimoMainForm& frame) {
  TCalculatorEngine& engine = CalculatorEngine();
  engine.Reset();
  const TDocumentWindowBase* window = frame.ActiveDocumentWindow();
  if (!window) return;
  if (std::unique_ptr<TOrlimoFormula> formula = FormulaToCalculate(*window)) engine.Calculate(formula.get());
}

// The last calculation as "expression=result" in the viewer; an empty viewer without one.
void ShowExpression(TOrlimoMainForm& frame) {
  const TCalculatorEngine& engine = CalculatorEngine();
  std::string text;
  std::unique_ptr<TOrlimoFormula> formula;
  if (engine.HasResult()) {
    text = engine.LastText() + "=" + engine.FormatResult(engine.Result());
    if (!TCalculatorEngine::TextToFormula(text, formula)) formula.reset();
  }
  TFrm_Calculator_Viewer& viewer = frame.CalculatorViewer();
  viewer.SetViewerContent(text, formula.get());
  viewer.exec();
  viewer.SetViewerContent({}, nullptr);
}

// The result as the one line of its buffer, pasted at the caret as one step of undo.
void PasteCalculated(TOrlimoMainForm& frame) {
  auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow());
  const TCalculatorEngine& engine = CalculatorEngine();
  if (!window) return;
  std::unique_ptr<TOrlimoFormula> result;
  if (!engine.HasResult() || !TCalculatorEngine::TextToFormula(engine.FormatResult(engine.Result()), result)) {
    QApplication::beep();
    return;
  }
  TOrlimoBuffer& buffer = FormulaBuffers()[CalculatedSlot];
  buffer.Clear();
  buffer.AddLine()->CopyFrom(*result, 0, TCopyMode::Move);
  window->PasteBuffer(umRecord, CalculatedSlot, true);
}

// The document window's editor gets the keys back after a calculator window.
void RefocusDocument(TOrlimoMainForm& frame) {
  if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) window->Editor().setFocus();
}

}  // namespace

void RegisterCalculatorCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("OpenCalculator", [&frame](QObject*) {
    frame.CalculatorWindow().exec();
    RefocusDocument(frame);
  });
  table.AddCommand("CalculateExpression", [&frame](QObject*) { CalculateExpression(frame); });
  table.AddCommand("ShowExpression", [&frame](QObject*) {
    ShowExpression(frame);
    RefocusDocument(frame);
  });
  table.AddCommand("CalculateAndShowExpression", [&frame](QObject*) {
    CalculateExpression(frame);
    if (!CalculatorEngine().HasResult()) return;
    ShowExpression(frame);
    RefocusDocument(frame);
  });
  table.AddCommand("PasteCalculated", [&frame](QObject*) { PasteCalculated(frame); });
}

}  // namespace orlimo
