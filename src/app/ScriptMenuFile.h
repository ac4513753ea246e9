#pragma once
// The scripts chosen for the Script menu, kept in Script/ScriptMenu.xml: one item per script in
// menu order, each with its caption, file name (without ".py"), shortcut and number.
#include <filesystem>
#include <string>
#include <vector>

#include "config/ShortCuts.h"

namespace orlimo {

struct TScriptEntry {
  bool Selected = false;
  std::string Name;      // as the dialog lists it
  std::string Caption;   // the menu caption (program text)
  std::string FileName;  // without ".py", relative to the script folder
  TShortCutEx ShortCut = 0;
  TShortCutEx PreviousShortCut = 0;  // what Escape in the shortcut field brings back
};

// The program's Script folder.
std::filesystem::path ScriptFolder();
// The file the choice is read from: the user's copy when there is one, else the program's.
std::filesystem::path ScriptMenuFileToRead();
// The file the choice is written to: the program's when its folder is writable, else the
// user's copy in the configuration folder.
std::filesystem::path ScriptMenuFileToWrite();

// The entries of the file whose script exists, all selected; none when the file is missing.
std::vector<TScriptEntry> ReadScriptMenu(const std::filesystem::path& file);
// Writes the selected entries in order, numbered from 0; false when the file cannot be written.
bool WriteScriptMenu(const std::filesystem::path& file, const std::vector<TScriptEntry>& entries);

}  // namespace orlimo
