// The main window's matrix commands; the menu enables them by the caret's place (a matrix is
// inserted outside one or on its opening marker, resized and edited from inside one).
#include "app/FeatureCommands.h"
#include "app/FrmMatrix.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "app/SystemBeep.h"
#include "menus/CommandTable.h"
#include "model/Ranges.h"

namespace orlimo {

namespace {

// The matrix editor on the matrix around the caret, selected for it; a beep when it cannot
// be shown. Nothing happens outside a matrix.
void ShowMatrix(TOrlimoMainForm& frame, TMDIChild& window) {
  const TTextPos caret = window.Caret();
  const TMatrixRange matrix = MatrixAtPos(window.Document(), caret.Line, caret.Column);
  if (!matrix.Found) return;
  window.SelectElements(matrix.Line, matrix.Start, true, matrix.Count);
  if (!MatrixWindow(frame).ShowMatrixOf(window)) {
    window.DropSelection();
    SystemBeep();
  }
}

}  // namespace

void RegisterMatrixCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("InsertMatrix", [&frame](QObject*) {
    if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) window->InsertMatrix();
  });
  table.AddCommand("ResizeMatrix", [&frame](QObject*) {
    if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) window->ResizeMatrix();
  });
  table.AddCommand("ShowMatrix", [&frame](QObject*) {
    if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) ShowMatrix(frame, *window);
  });
}

}  // namespace orlimo
