#include "app/FeatureCommands.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "menus/CommandTable.h"

namespace orlimo {

void RegisterStructureCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  // Each does nothing without an active document window.
  const auto add = [&frame, &table](const char* name, void (*command)(TMDIChild&)) {
    table.AddCommand(name, [&frame, command](QObject*) {
      if (auto* window = dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow())) command(*window);
    });
  };
  add("StructureWindowE", [](TMDIChild& window) { window.ShowStructure(true); });
  add("StructureWindowR", [](TMDIChild& window) { window.ShowStructure(false); });
  add("TitlesStructure", [](TMDIChild& window) { window.ShowTitles(); });
}

}  // namespace orlimo
