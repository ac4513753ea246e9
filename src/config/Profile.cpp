#include "config/Profile.h"

#include <cstring>

#include "config/MenuXml.h"
#include "config/ShortCuts.h"
#include "text/Strings.h"

namespace orlimo {

namespace {

// Normalised to the display form; what cannot be read becomes empty.
std::string DisplayText(const TMenuXmlDocument& xml, const pugi::xml_attribute& attribute) {
  return ShortCutExToText(TextToShortCutEx(xml.ProgramText(attribute.value())), TShortCutForm::Display);
}

int ElementId(const pugi::xml_node& item) {
  const pugi::xml_attribute name = item.attribute("Name");
  if (!name) return 0;
  return text::ParseInt(name.value()).value_or(-1);
}

}  // namespace

bool TProfile::LoadProfileTable(const std::filesystem::path& fileName) {
  TMenuXmlDocument xml;
  xml.LoadFile(fileName);  // one that cannot be read is empty: no profile
  return LoadFromProfile(xml);
}

bool TProfile::LoadFromProfile(const TMenuXmlDocument& xml) {
  Entries.clear();
  IsLoaded = false;
  if (std::strcmp(xml.Root().name(), "XmlConfig") != 0) return false;
  const pugi::xml_node insert = xml.Root().child("XmlMenu").child("Menu");
  if (std::strcmp(insert.attribute("Name").value(), "Insert") != 0) return false;
  for (const pugi::xml_node& group : insert.children()) {
    for (const pugi::xml_node& item : group.children()) {
      if (item.type() != pugi::node_element) continue;
      Entries.push_back(
          {ElementId(item),
           {DisplayText(xml, item.attribute("ShortCut")), DisplayText(xml, item.attribute("AltShortCut"))}});
    }
  }
  IsLoaded = true;
  return true;
}

TProfileItemShortcut TProfile::ShortcutsOfElement(int id) const {
  if (IsLoaded)
    for (const TProfileItem& item : Entries)
      if (item.Id == id) return item.Shortcut;
  return {};
}

TProfile& ProfileTable() {
  static TProfile table;
  return table;
}

}  // namespace orlimo
