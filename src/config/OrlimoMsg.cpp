#include "config/OrlimoMsg.h"
// (placeholder, being written)
namespace orlimo {
TOrlimoMsg::TOrlimoMsg(const std::filesystem::path& f) : TIniConfig(f, SectionName) {}
const std::string& TOrlimoMsg::Text(std::string_view) const { static std::string e; return e; }
const TOrlimoMsg& Messages() { static TOrlimoMsg m; return m; }
void InstallMessages(const TOrlimoMsg*) {}
}  // namespace orlimo
#include "platform/ProgramPaths.h"
namespace orlimo {
std::filesystem::path MessagesFile(const std::string& language) { return ProgramFile("LANG\\" + language + "\\MESSAGES.DAT"); }
}
