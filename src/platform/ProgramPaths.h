#pragma once
// Where the program's own files are, and where the files it writes go.
#include <filesystem>
#include <string_view>

namespace orlimo {

// The program folder: the executable's folder, unless another was set (the tool's
// --program-dir, tests).
std::filesystem::path ProgramDir();
void SetProgramDir(const std::filesystem::path& dir);

// A program file named relative to the program folder, with "\" or "/" between parts,
// found without regard to letter case (as on Windows). When no file matches, the path as
// spelled is returned, so the caller's "file missing" handling applies.
std::filesystem::path ProgramFile(std::string_view relative);
// The same below any folder.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, std::string_view relative);

// Whether dir is the program folder of an installed copy: <prefix>/lib/orlimo, as the package
// lays it out. Such a copy is shared by the machine's users.
bool IsInstalledProgramDir(const std::filesystem::path& dir);

// Where a file the program writes beside itself goes: the program folder when it is
// writable (a portable install), otherwise the user's folder of that kind. An installed
// copy's folder takes no one's files, even when the superuser could write there.
enum class TUserFolder { Config, State, Cache };
std::filesystem::path WritableProgramFile(std::string_view name, TUserFolder kind);

}  // namespace orlimo
