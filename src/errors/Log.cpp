#include "errors/Log.h"
// (placeholder, being written)
namespace orlimo {
TOrlimoLog::TOrlimoLog(std::filesystem::path fileName, int maxSizeKB) : File(std::move(fileName)), MaxKB(maxSizeKB) {}
void TOrlimoLog::WriteLog(std::string_view, std::string_view, bool, const void*) {}
void TOrlimoLog::SetUp() {}
TOrlimoLog& AppLog() { static TOrlimoLog log; return log; }
void ResetAppLog(std::filesystem::path, int) {}
void WriteLog(std::string_view, std::string_view) noexcept {}
}  // namespace orlimo
