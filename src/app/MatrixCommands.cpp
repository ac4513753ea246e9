// The main window's matrix commands; the menu enables them by the caret's place (a matrix is
// inserted outside one or on its opening marker, resized from inside one).
#include "app/FeatureCommands.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "menus/CommandTable.h"

namespace orlimo {

void RegisterMatrixCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("InsertMatrix", [&frame](QObject*) {
    if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) window->InsertMatrix();
  });
  table.AddCommand("ResizeMatrix", [&frame](QObject*) {
    if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) window->ResizeMatrix();
  });
}

}  // namespace orlimo
