#include "automation/OrcaScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "automation/ServiceFile.h"
#include "platform/FileReplace.h"
#include "platform/ProgramPaths.h"

namespace orlimo {

namespace fs = std::filesystem;

fs::path OrcaScriptSource() { return ProgramFile("Orca\\" + std::string(OrcaScriptFileName)); }

fs::path OrcaScriptFolder() { return UserDataHome() / "orca" / "orca-scripts"; }

TOrcaScriptInstall InstallOrcaScript(const fs::path& source, const fs::path& folder) {
  TOrcaScriptInstall result;
  result.Target = folder / OrcaScriptFileName;
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::error_code ec;
    result.Failure = source.string() + (fs::exists(source, ec) ? " cannot be read" : " is missing");
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad() || text.str().empty()) {
    result.Failure = source.string() + " is empty or cannot be read";
    return result;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.Failure = folder.string() + ": " + ec.message();
    return result;
  }
  if (!ReplaceFileContents(result.Target, text.str())) {
    result.Failure = result.Target.string() + " cannot be written";
    return result;
  }
  result.Installed = true;
  return result;
}

TOrcaScriptInstall InstallOrcaScript() { return InstallOrcaScript(OrcaScriptSource(), OrcaScriptFolder()); }

int RunInstallOrcaScript() {
  const TOrcaScriptInstall done = InstallOrcaScript();
  if (!done.Installed) {
    std::fprintf(stderr, "orlimo: the Orca script could not be installed: %s\n", done.Failure.c_str());
    return 1;
  }
  std::printf("The Orca script is installed as %s\n", done.Target.string().c_str());
  return 0;
}

}  // namespace orlimo
