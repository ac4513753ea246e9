#pragma once
// The edit commands of the main window that work on the active document window: clipboard,
// undo, the selection commands, duplicating a line, removing a structure's markers, and the
// formula buffers (the buffer prompt and the buffer window).
namespace orlimo {

class TCommandTable;
class TOrlimoMainForm;

void RegisterEditCommands(TOrlimoMainForm& frame, TCommandTable& table);

}  // namespace orlimo
