#include "config/OrlimoMsg.h"

#include <unordered_map>

#include "platform/ProgramPaths.h"

namespace orlimo {
namespace {

constexpr const char* kKeyNames[] = {
#define ORLIMO_MSG_NAME(name) #name,
    ORLIMO_MESSAGE_KEYS(ORLIMO_MSG_NAME)
#undef ORLIMO_MSG_NAME
};
static_assert(std::size(kKeyNames) == MessageKeyCount);

const TOrlimoMsg* Installed = nullptr;

}  // namespace

const char* MessageKeyName(TMsgKey key) { return kKeyNames[static_cast<size_t>(key)]; }

TOrlimoMsg::TOrlimoMsg(const std::filesystem::path& fileName) : TIniConfig(fileName, SectionName) {
  for (size_t i = 0; i < Texts.size(); ++i) Declare(kKeyNames[i], Texts[i]);
  if (!fileName.empty() && std::filesystem::exists(fileName)) LoadFromIni();
}

const std::string& TOrlimoMsg::Text(std::string_view keyName) const {
  static const std::unordered_map<std::string_view, size_t> index = [] {
    std::unordered_map<std::string_view, size_t> map;
    for (size_t i = 0; i < std::size(kKeyNames); ++i) map.emplace(kKeyNames[i], i);
    return map;
  }();
  static const std::string empty;
  const auto it = index.find(keyName);
  return it == index.end() ? empty : Texts[it->second];
}

std::filesystem::path MessagesFile(const std::string& language) {
  return ProgramFile("LANG\\" + language + "\\MESSAGES.DAT");
}

const TOrlimoMsg& Messages() {
  static const TOrlimoMsg empty;
  return Installed ? *Installed : empty;
}

void InstallMessages(const TOrlimoMsg* messages) { Installed = messages; }

}  // namespace orlimo
