/*
 * Writes, removes and reads the D-Bus service file that lets the bus start this executable.
 * ServiceFolders lists where to look, RegisteredProgram reads the Exec= value from the first file
 * found, and RegisteredFor compares it with the canonical path from ThisProgram. Quote and Unquote
 * mirror each other, so a path that is written reads back unchanged.
 */
#include "automation/ServiceFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/Administrator.h"
#include "platform/FileReplace.h"
#include "platform/ProgramPaths.h"

namespace orlimo {

namespace fs = std::filesystem;

fs::path UserDataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is ignored; with no HOME either, the result is
  // /.local/share.
  if (data && *data && fs::path(data).is_absolute()) return data;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local" / "share";
}

namespace {

fs::path InFolder(const fs::path& dataHome) { return dataHome / "dbus-1" / "services"; }

// The bus reads Exec= as a shell-like command line: a path with blanks or quotes is quoted.
std::string Quote(const std::string& path) {
  if (path.find_first_of(" \t'\"\\") == std::string::npos) return path;
  std::string quoted = "'";
  // Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Unquote(std::string_view value) {
  std::string plain;
  char quote = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quote) {
      // Inside single quotes only the closing quote counts; inside double quotes a backslash takes
      // the next character literally.
      if (c == quote) quote = 0;
      else if (quote == '"' && c == '\\' && i + 1 < value.size()) plain += value[++i];
      else plain += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < value.size()) {
      plain += value[++i];
    } else if (c == ' ' || c == '\t') {
      break;  // the program's arguments follow
    } else {
      plain += c;
    }
  }
  return plain;
}

}  // namespace

fs::path ThisProgram() {
  std::error_code ec;
  // Symlinks are resolved so the result matches the path written to Exec=; on failure the path is
  // empty.
  fs::path self = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

fs::path ServiceFolder(bool forEveryone) { return InFolder(forEveryone ? fs::path("/usr/local/share") : UserDataHome()); }

std::optional<fs::path> PackageServiceFolder(const fs::path& program) {
  const fs::path programDir = program.parent_path();
  if (!IsInstalledProgramDir(programDir)) return std::nullopt;
  // For /opt/x/lib/orlimo/orlimo, two parent steps from the program's folder reach /opt/x, giving
  // /opt/x/share/dbus-1/services.
  return InFolder(programDir.parent_path().parent_path() / "share");
}

std::vector<fs::path> ServiceFolders() {
  std::vector<fs::path> folders = {InFolder(UserDataHome()), InFolder("/usr/local/share"), InFolder("/usr/share")};
  const std::optional<fs::path> own = PackageServiceFolder(ThisProgram());
  // A copy installed under /usr/local or /usr is not listed twice.
  if (own && std::find(folders.begin(), folders.end(), *own) == folders.end()) folders.push_back(*own);
  return folders;
}

std::string ServiceFileText(const fs::path& program) {
  return "[D-BUS Service]\nName=" + std::string(AutomationBusName) + "\nExec=" + Quote(program.string()) + "\n";
}

bool WriteServiceFile(const fs::path& folder, const fs::path& program) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // create_directories reports no error when the folder already exists.
  return !ec && ReplaceFileContents(folder / ServiceFileName, ServiceFileText(program));
}

bool RemoveServiceFile(const fs::path& folder) {
  std::error_code ec;
  // Removing a missing file sets no error, so an absent file counts as success.
  fs::remove(folder / ServiceFileName, ec);
  return !ec;
}

std::optional<fs::path> RegisteredProgram(std::span<const fs::path> folders) {
  for (const fs::path& folder : folders) {
    std::ifstream in(folder / ServiceFileName);
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("Exec=", 0) == 0) return fs::path(Unquote(std::string_view(line).substr(5)));
    }
    // The first file that opens decides, even without an Exec= line; later folders are not read.
    return fs::path();
  }
  return std::nullopt;
}

bool RegisteredFor(const fs::path& program) {
  const std::vector<fs::path> folders = ServiceFolders();
  const std::optional<fs::path> registered = RegisteredProgram(folders);
  // An empty path never matches, even when ThisProgram also failed and returned an empty path.
  return registered && !registered->empty() && *registered == program;
}

bool AutomationInstalled() { return IsAdministrator() || RegisteredFor(ThisProgram()); }

}  // namespace orlimo
