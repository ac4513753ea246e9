// Any bytes as an INI file (the settings file, a message table): reading never crashes, a
// file written back reads as it was read, a value written reads back as itself, and the
// settings saved into a damaged file load again as the values saved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "config/IniFile.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "text/Strings.h"

namespace orlimo::fuzz {
namespace {


// Section names as the file gives them, the unnamed lines before the first header aside.
std::vector<std::string> SectionNames(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = text::Trim(line);
    if (line.empty() || line.front() != '[') continue;
    const size_t close = line.find(']');
    const std::string_view name = text::Trim(line.substr(1, close == std::string_view::npos ? close : close - 1));
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

bool SameReads(const TIniFile& a, const TIniFile& b, const std::vector<std::string>& sections) {
  for (const std::string& section : sections) {
    if (a.Keys(section) != b.Keys(section)) return false;
    for (const std::string& key : a.Keys(section))
      if (a.Read(section, key) != b.Read(section, key)) return false;
  }
  return true;
}

void CheckIniFile(std::string_view bytes) {
  TIniFile ini;
  ini.Parse(bytes);
  const std::string written = ini.ToString();
  TIniFile again;
  again.Parse(written);
  const std::vector<std::string> sections = SectionNames(written);
  Check(again.ToString() == written, "a file written back writes the same again");
  Check(SameReads(ini, again, sections), "a file written back reads as it was read");

  // Every key of the file rewritten: with blanks at its ends and in quotes it reads back as itself.
  int rewritten = 0;
  for (const std::string& section : sections)
    for (const std::string& key : ini.Keys(section)) {
      if (++rewritten > 16) break;
      const std::string value = *ini.Read(section, key);
      for (const std::string& wanted : {" " + value + " ", "\"" + value + "\"", value}) {
        again.Write(section, key, wanted);
        Check(again.Read(section, key) == wanted, "a written value reads back as itself");
        TIniFile reread;
        reread.Parse(again.ToString());
        Check(reread.Read(section, key) == wanted, "a written value reads back from the file as itself");
      }
    }
}

// The settings read from the damaged file, saved into it and read again: the same values,
// and the file's other sections as they were. (In memory: the file's way is the same.)
void CheckSettingsFile(std::string_view bytes) {
  TIniFile before;
  before.Parse(bytes);
  TOrlimoConfig settings;
  settings.LoadFromIni(before);
  TIniFile saved;
  saved.Parse(bytes);
  settings.SaveToIni(saved);
  TIniFile after;
  after.Parse(saved.ToString());
  TOrlimoConfig reread;
  reread.LoadFromIni(after);
  Check(reread.RefusedValues().empty(), "saved settings are all valid");
  for (const TIniConfig::TProperty& property : settings.Properties())
    Check(reread.ValueOf(property.Name) == settings.ValueOf(property.Name), "saved settings read back as saved");

  std::vector<std::string> others;
  for (const std::string& section : SectionNames(before.ToString()))
    if (!text::EqualsNoCase(section, TOrlimoConfig::SectionName)) others.push_back(section);
  Check(SameReads(before, after, others), "saving the settings keeps the file's other sections");

  TOrlimoMsg messages;
  messages.LoadFromIni(before);
  for (int i = 0; i < MessageKeyCount; ++i) {
    const TMsgKey key = static_cast<TMsgKey>(i);
    Check(messages.Text(key) == messages.Text(MessageKeyName(key)), "a message reads the same by key and by name");
  }
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  fuzz::SilenceLog();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::CheckIniFile(bytes);
  fuzz::CheckSettingsFile(bytes);
  return 0;
}
