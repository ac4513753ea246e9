#include "config/OrlimoConfig.h"
// (placeholder, being written)
namespace orlimo {
TOrlimoConfig::TOrlimoConfig(const std::filesystem::path& f) : TIniConfig(f, SectionName) {}
}  // namespace orlimo
