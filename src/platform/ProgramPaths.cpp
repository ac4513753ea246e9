#include "platform/ProgramPaths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "text/Strings.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace orlimo {
namespace {

fs::path& OverriddenDir() {
  static fs::path dir;
  return dir;
}

fs::path ExecutableDir() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  return fs::path(std::wstring(buffer, n)).parent_path();
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
#endif
}

bool IsWritableDir(const fs::path& dir) {
  // Trying is the only reliable test (read-only mounts, ACLs).
  const fs::path probe = dir / ".orlimo-write-test";
  std::error_code ec;
  {
    FILE* f = std::fopen(probe.string().c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
  }
  fs::remove(probe, ec);
  return true;
}

fs::path UserFolder(TUserFolder kind) {
#ifdef _WIN32
  const char* appData = std::getenv("APPDATA");
  const char* localData = std::getenv("LOCALAPPDATA");
  const fs::path base = kind == TUserFolder::Config ? (appData ? appData : ".") : (localData ? localData : ".");
  return base / "Orlimo";
#else
  const char* home = std::getenv("HOME");
  const fs::path homeDir = home ? home : ".";
  const char* var = nullptr;
  fs::path fallback;
  switch (kind) {
    case TUserFolder::Config: var = "XDG_CONFIG_HOME"; fallback = homeDir / ".config"; break;
    case TUserFolder::State: var = "XDG_STATE_HOME"; fallback = homeDir / ".local" / "state"; break;
    case TUserFolder::Cache: var = "XDG_CACHE_HOME"; fallback = homeDir / ".cache"; break;
  }
  const char* value = std::getenv(var);
  return (value && *value ? fs::path(value) : fallback) / "orlimo";
#endif
}

}  // namespace

fs::path ProgramDir() {
  static std::once_flag once;
  static fs::path exeDir;
  if (!OverriddenDir().empty()) return OverriddenDir();
  std::call_once(once, [] { exeDir = ExecutableDir(); });
  return exeDir;
}

void SetProgramDir(const fs::path& dir) { OverriddenDir() = dir; }

fs::path FindNoCase(const fs::path& dir, std::string_view relative) {
  fs::path result = dir;
  bool matching = true;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::error_code ec;
    if (matching && !fs::exists(result / part, ec)) {
      bool found = false;
      for (const auto& entry : fs::directory_iterator(result, ec)) {
        if (text::EqualsNoCase(entry.path().filename().string(), part)) {
          result = entry.path();
          found = true;
          break;
        }
      }
      if (!found) {
        matching = false;
        result /= part;
      }
    } else {
      result /= part;
    }
  }
  return result;
}

fs::path ProgramFile(std::string_view relative) { return FindNoCase(ProgramDir(), relative); }

bool IsInstalledProgramDir(const fs::path& dir) {
  return dir.filename() == "orlimo" && dir.parent_path().filename() == "lib";
}

fs::path WritableProgramFile(std::string_view name, TUserFolder kind) {
  const fs::path dir = ProgramDir();
  if (!IsInstalledProgramDir(dir) && IsWritableDir(dir)) return FindNoCase(dir, name);
  const fs::path user = UserFolder(kind);
  std::error_code ec;
  fs::create_directories(user, ec);
  return FindNoCase(user, name);
}

}  // namespace orlimo
