#pragma once
// The screen reader's script for this program. Orca (the Linux screen reader) loads
// orca-scripts/Orlimo.py from the user's data folder for the application named "Orlimo";
// the script asks the automation service for the program's words about the mathematics.
// Installing copies the program's own copy there and touches no other file of Orca's.
#include <filesystem>
#include <string>
#include <string_view>

namespace orlimo {

inline constexpr std::string_view OrcaScriptFileName = "Orlimo.py";

// The program's copy: Orca/Orlimo.py in the program folder.
std::filesystem::path OrcaScriptSource();
// Where Orca looks for the user's scripts: $XDG_DATA_HOME/orca/orca-scripts (by default
// ~/.local/share/orca/orca-scripts).
std::filesystem::path OrcaScriptFolder();

struct TOrcaScriptInstall {
  bool Installed = false;
  std::filesystem::path Target;  // the script as Orca finds it
  std::string Failure;           // why not, when not installed
};

// Copies source into folder as Orlimo.py, making the folder when missing and replacing an
// earlier copy whole.
TOrcaScriptInstall InstallOrcaScript(const std::filesystem::path& source, const std::filesystem::path& folder);
// The same from the program folder to the user's folder.
TOrcaScriptInstall InstallOrcaScript();

// The command line's --install-orca-script: installs, says where on stdout (or why not on
// stderr) and answers the exit code, 0 or 1.
int RunInstallOrcaScript();

}  // namespace orlimo
