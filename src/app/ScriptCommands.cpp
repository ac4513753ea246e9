#include "app/FeatureCommands.h"
#include "app/FormConfScript.h"
#include "app/OrlimoMainForm.h"
#include "app/OrlimoScript.h"
#include "menus/CommandTable.h"
#include "menus/XMLMenuItem.h"

namespace orlimo {

void RegisterScriptCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("ConfigureScript", [&frame](QObject*) {
    if (TFormConfScript* dialog = TFormConfScript::Of(frame)) dialog->Configure();
  });
  // A script item of the Script menu carries the script's number as its tag.
  table.AddCommand("ExecuteScript", [&frame](QObject* sender) {
    auto* item = qobject_cast<TXMLMenuItem*>(sender);
    TFormConfScript* dialog = TFormConfScript::Of(frame);
    if (item && dialog) dialog->Runner().RunScript(item->Tag());
  });
}

}  // namespace orlimo
