#pragma once
// The main-window commands of the program's larger windows, each family registered by its own
// file: the speech settings and voices, the screen-reader script, the calculator windows, the
// structure window and header viewer, and search and replace.
namespace orlimo {

class TCommandTable;
class TOrlimoMainForm;

void RegisterSpeechCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterScreenReaderCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterCalculatorCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterStructureCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterSearchCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterMatrixCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterToolBarCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterSixDotsCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterScriptCommands(TOrlimoMainForm& frame, TCommandTable& table);
void RegisterConversionCommands(TOrlimoMainForm& frame, TCommandTable& table);

}  // namespace orlimo
