#include "config/IniConfig.h"
// (placeholder, being written)
namespace orlimo {
TIniConfig::TIniConfig(std::filesystem::path f, std::string s) : File(std::move(f)), SectionName(std::move(s)) {}
void TIniConfig::LoadFromIni() {}
bool TIniConfig::SaveToIni() const { return false; }
}  // namespace orlimo
