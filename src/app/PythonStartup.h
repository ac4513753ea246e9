#pragma once
// Python's part of the start: the host, the script configuration (which defines the script
// module), the check of the program's Python folders with its two start-up texts, and the two
// callbacks that route Python errors and disable the Python commands after a forced stop.
#include <string_view>

#include "python/PythonHost.h"

namespace orlimo {

class TOrlimoMainForm;

// Makes the host and the script configuration, runs the check and installs the callbacks.
void StartPython(TOrlimoMainForm& frame);

// Looks for each section's folders and files; a section that fails is logged and its commands
// disabled. The sections that pass extend the search path and run their start-up texts.
void CheckPythonFiles(TOrlimoMainForm& frame, TPythonHost& host);
// The error callback: a refused call in a warning box, a Python error of a script in the
// "Python check error" box, any other Python error in the log. Any thread may call it; the
// boxes are shown by the GUI thread.
void HandlePythonError(TOrlimoMainForm& frame, std::string_view sender, const TPythonError& error);
// After a forced stop: every command that needs Python.
void DisablePythonCommands(TOrlimoMainForm& frame);
// Disables the main-menu item of that name for good (its enabling condition says no from now on).
void DisableMenuCommand(TOrlimoMainForm& frame, std::string_view name);

}  // namespace orlimo
