#pragma once
// The edit commands of the main window that work on the active document window: clipboard,
// undo, the selection commands, duplicating a line and removing a structure's markers.
namespace orlimo {

class TCommandTable;
class TOrlimoMainForm;

void RegisterEditCommands(TOrlimoMainForm& frame, TCommandTable& table);

}  // namespace orlimo
