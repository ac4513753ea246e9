// The toolbar commands of the View menu: show or hide each toolbar, keep the menu's check
// marks with their visibility, and choose a toolbar's buttons.
#include <QApplication>

#include "app/FeatureCommands.h"
#include "app/OrlimoMainForm.h"
#include "app/ToolBars.h"
#include "menus/CommandTable.h"
#include "menus/XMLMainMenu.h"

namespace orlimo {

namespace {

// Hides a shown toolbar; shows a hidden one where it was, or below the others the first time.
// Its visibility decides, not the item's mark: a shortcut may run the command while the
// menu, and with it the mark, was not looked at since the toolbar changed.
void ShowOrHide(TOrlimoMainForm& frame, const char* name, QObject* sender) {
  TOrlimoToolbar* bar = frame.ToolBars().ByItemName(name);
  if (!bar) return;
  if (!bar->isHidden()) {
    bar->hide();
  } else if (bar->BarButtons().empty()) {
    // Nothing to show yet: the user chooses the buttons first.
    bar->Customize();
  } else {
    bar->PlaceToolbar(std::nullopt);
  }
  if (auto* item = qobject_cast<TXMLMenuItem*>(sender)) item->SetChecked(!bar->isHidden());
}

}  // namespace

void RegisterToolBarCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("SHToolBar", [&frame](QObject* sender) { ShowOrHide(frame, "StandardToolBar", sender); });
  table.AddCommand("SHMathToolBar", [&frame](QObject* sender) { ShowOrHide(frame, "MathToolBar", sender); });
  table.AddCommand("SHElementsToolBar", [&frame](QObject* sender) { ShowOrHide(frame, "ElementsToolBar", sender); });
  table.AddCommand("ConfigureToolBar", [&frame](QObject* sender) {
    const auto* item = qobject_cast<TXMLMenuItem*>(sender);
    if (TOrlimoToolbar* bar = item ? frame.ToolBars().ByItemName(item->XMLName()) : nullptr)
      if (item->XMLName().starts_with("Configure")) bar->Customize();
  });
  table.AddCondition("ChkShowHide", [&frame] {
    for (const char* name : {"StandardToolBar", "MathToolBar", "ElementsToolBar"}) {
      TXMLMenuItem* item = frame.MainMenu() ? frame.MainMenu()->FindByXMLName(name) : nullptr;
      const TOrlimoToolbar* bar = frame.ToolBars().ByItemName(name);
      if (item) item->SetChecked(bar && !bar->isHidden());
    }
    return true;
  });
}

}  // namespace orlimo
