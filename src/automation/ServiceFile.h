#pragma once
// The automation service's registration: a D-Bus service file that names this program, so
// that a screen reader's call to the service's bus name can start it, and so that the
// program knows at start-up that this copy is the installed one.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlimo {

inline constexpr std::string_view AutomationBusName = "ORLIMO.OrlimoObj";
inline constexpr std::string_view ServiceFileName = "ORLIMO.OrlimoObj.service";

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, otherwise
// ~/.local/share.
std::filesystem::path UserDataHome();

// The canonical path of the running executable.
std::filesystem::path ThisProgram();

// Where registration writes the file: the machine's folder for the superuser
// (/usr/local/share/dbus-1/services), otherwise the user's ($XDG_DATA_HOME, by default
// ~/.local/share, then dbus-1/services).
std::filesystem::path ServiceFolder(bool forEveryone);
// The folder where an installed copy's own bus file lies: <prefix>/share/dbus-1/services for
// a program in <prefix>/lib/orlimo; none for a program laid out otherwise (a build folder).
std::optional<std::filesystem::path> PackageServiceFolder(const std::filesystem::path& program);
// The folders the bus looks in, in the order the program checks them: the user's, then
// /usr/local/share and /usr/share (where a package puts its own), then this copy's own
// installation prefix when it is none of those.
std::vector<std::filesystem::path> ServiceFolders();

// The file's text for a program.
std::string ServiceFileText(const std::filesystem::path& program);
// Writes (replaces) the file in folder, making the folder; false when it cannot be written.
bool WriteServiceFile(const std::filesystem::path& folder, const std::filesystem::path& program);
// Removes the file from folder; true when no file is left there.
bool RemoveServiceFile(const std::filesystem::path& folder);

// The program that the first service file found in folders starts; none when no folder has
// one, an empty path when the file names no program.
std::optional<std::filesystem::path> RegisteredProgram(std::span<const std::filesystem::path> folders);

// Whether the first service file found in ServiceFolders() names program.
bool RegisteredFor(const std::filesystem::path& program);

// Whether this copy is the installed one: the user is an administrator, or the first
// service file found names this executable.
bool AutomationInstalled();

}  // namespace orlimo
