// Any bytes as a menu or profile file, through the reader both share: reading never
// crashes, every shortcut of a profile's element table is empty or reads back as itself,
// captions survive the way to the file and back, and a document given a declaration to be
// written reads back as itself.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "config/MenuXml.h"
#include "config/Profile.h"
#include "config/ShortCuts.h"

namespace orlimo::fuzz {
namespace {

void CheckShortcutText(const std::string& text) {
  if (text.empty()) return;
  const TShortCutEx value = TextToShortCutEx(text);
  Check(value != 0, "a shortcut of the element table reads as a shortcut");
  Check(ShortCutExToText(value, TShortCutForm::Display) == text, "a shortcut of the element table is in display form");
}

void CheckTexts(const TMenuXmlDocument& xml, pugi::xml_node node, int depth) {
  if (depth > 64) return;
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    const std::string program = xml.ProgramText(attribute.value());
    Check(xml.ProgramText(xml.FileText(program)) == program, "a text goes to the file and back unchanged");
  }
  for (const pugi::xml_node& child : node.children()) CheckTexts(xml, child, depth + 1);
}

std::string Saved(TMenuXmlDocument& xml) {
  std::ostringstream out;
  xml.Document().save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMenuXmlDocument xml;
  const bool loaded = xml.LoadText(bytes);
  TProfile profile;
  const bool isProfile = profile.LoadFromProfile(xml);
  fuzz::Check(!isProfile || loaded, "only a file that was read is a profile");
  fuzz::Check(profile.Loaded() == isProfile, "a profile is loaded when it was read");
  for (const TProfileItem& item : profile.Items()) {
    fuzz::CheckShortcutText(item.Shortcut.ShortCut);
    fuzz::CheckShortcutText(item.Shortcut.AltShortCut);
    profile.ShortcutsOfElement(item.Id);
  }
  if (!loaded) return 0;
  fuzz::CheckTexts(xml, xml.Document(), 0);

  xml.EnsureDeclaration();
  const std::string saved = fuzz::Saved(xml);
  TMenuXmlDocument again;
  fuzz::Check(again.LoadText(saved), "a saved menu file reads again");
  fuzz::Check(again.Utf8() == xml.Utf8(), "a saved menu file keeps its encoding");
  fuzz::Check(fuzz::Saved(again) == saved, "a saved menu file saves the same again");
  TProfile reread;
  fuzz::Check(reread.LoadFromProfile(again) == isProfile, "a saved profile is still a profile");
  fuzz::Check(reread.Items().size() == profile.Items().size(), "a saved profile has the same items");
  return 0;
}
