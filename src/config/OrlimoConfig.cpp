#include "config/OrlimoConfig.h"
// (placeholder, being written)
namespace orlimo {
TOrlimoConfig::TOrlimoConfig(const std::filesystem::path& f) : TIniConfig(f, SectionName) {}
}  // namespace orlimo
#include "platform/ProgramPaths.h"
namespace orlimo {
std::filesystem::path SettingsFile() { return WritableProgramFile(TOrlimoConfig::DefaultFileName, TUserFolder::Config); }
}
