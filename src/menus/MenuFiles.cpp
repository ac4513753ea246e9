/*
 * Builds Qt menus from XML menu files with an XmlMenu root and changes built menus with profile
 * files that have an XmlConfig root. It can also write a menu back as XML. Building creates
 * TXMLMenuItem objects and binds their OnClick, OnLoad and EnabledCondition names through a
 * TCommandTable. Applying a profile finds existing items by XML name and only moves, hides, checks
 * or re-keys them. SaveItems writes an Item's shortcuts and command names as child elements and a
 * Menu's condition as an attribute, which is where the build code reads them.
 */
#include "menus/MenuFiles.h"

#include <cstring>
#include <sstream>

#include "config/MenuXml.h"
#include "config/Profile.h"
#include "config/ShortCuts.h"
#include "menus/XMLMainMenu.h"
#include "menus/XMLMenuItem.h"
#include "text/Strings.h"

namespace orlimo {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool Named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// What a menu file's nodes are built with.
struct TBuild {
  const TMenuXmlDocument& Xml;
  const TCommandTable& Commands;
  // When set, clicking each built submenu calls its RefreshEnabled.
  TXMLMainMenu* Main;  // the main menu being built into, if it is one
};

std::string UniqueComponentName(const QWidget* container, std::string name) {
  // Example: if "File" and "File1" are already direct children, the result is "File11".
  while (container->findChild<QObject*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly))
    name += "1";
  return name;
}

std::string_view NodeText(const pugi::xml_node& node, const char* child) {
  // A missing child gives empty text, which callers treat as absent.
  return text::Trim(node.child_value(child));
}

// Name, component name and caption, shared by items and menus.
TXMLMenuItem* NewItem(QWidget* container, const pugi::xml_node& node, const TBuild& build) {
  auto* item = new TXMLMenuItem(container);
  const char* name = node.attribute("Name").value();
  // The XML name is kept verbatim for lookups and saving; the object name is a sanitized, unique
  // form of it.
  item->SetXMLName(name);
  item->setObjectName(QString::fromStdString(UniqueComponentName(container, ComponentNameFromXml(name))));
  item->SetCaption(build.Xml.ProgramText(node.attribute("Caption").value()));
  return item;
}

void BindCondition(TXMLMenuItem* item, std::string_view name, const TCommandTable& commands) {
  // An unknown or empty name leaves the item without a condition.
  if (const auto condition = commands.FindCondition(name))
    item->SetEnabledCondition(*condition.Name, *condition.Function);
}

void BuildItem(QWidget* container, const pugi::xml_node& node, const TBuild& build) {
  TXMLMenuItem* item = NewItem(container, node, build);
  if (const std::string_view text = NodeText(node, "ShortCut"); !text.empty())
    item->SetShortCut(TextToShortCutEx(build.Xml.ProgramText(text)));
  if (const std::string_view text = NodeText(node, "AltShortCut"); !text.empty())
    item->SetAltShortCut(TextToShortCutEx(build.Xml.ProgramText(text)));
  // A missing or unparsable Command gives tag 0, which SaveItems leaves out.
  item->SetTag(text::ParseInt(node.child_value("Command")).value_or(0));
  if (const auto command = build.Commands.FindCommand(NodeText(node, "OnClick")))
    item->SetOnClick(*command.Name, *command.Function);
  BindCondition(item, NodeText(node, "EnabledCondition"), build.Commands);
  // An item whose OnClick name is unknown stays disabled.
  item->SetEnabled(item->HasOnClick());
  PlaceMenuItem(item);
  // OnLoad runs once, after the item is placed, with the item as its argument.
  if (const auto onLoad = build.Commands.FindCommand(NodeText(node, "OnLoad"))) (*onLoad.Function)(item);
}

void BuildChildren(QWidget* container, const pugi::xml_node& node, const TBuild& build);

void BuildMenu(QWidget* container, const pugi::xml_node& node, const TBuild& build) {
  TXMLMenuItem* item = NewItem(container, node, build);
  QMenu* submenu = item->SubMenu();
  if (TXMLMainMenu* main = build.Main)
    item->SetOnClick({}, [main](QObject* sender) { main->RefreshEnabled(sender); });
  BindCondition(item, text::Trim(node.attribute("EnabledCondition").value()), build.Commands);
  // A missing Index, or one past the current number of actions, reaches PlaceMenuItem as -1.
  const int index = text::ParseInt(node.attribute("Index").as_string("-1")).value_or(-1);
  PlaceMenuItem(item, index <= static_cast<int>(container->actions().size()) ? index : -1);
  // The children are built after the menu is placed, into its own submenu.
  BuildChildren(submenu, node, build);
}

void BuildChildren(QWidget* container, const pugi::xml_node& node, const TBuild& build) {
  for (const pugi::xml_node& child : node.children()) {
    if (Named(child, "Menu"))
      BuildMenu(container, child, build);
    else if (Named(child, "Item"))
      BuildItem(container, child, build);
  }
  // Runs only after every child is built.
  AssignAccessKeys(container);
}

bool LoadMain(TXMLMainMenu& menu, TMenuXmlDocument& xml, bool loaded) {
  // The parse result arrives as loaded, so a failed parse or another root is refused before
  // anything is built.
  if (!loaded || !Named(xml.Root(), "XmlMenu")) return false;
  const TBuild build{xml, menu.Commands(), &menu};
  // Only Menu nodes directly under the root are built here; Item nodes there are ignored, whereas
  // LoadUnder builds both.
  for (const pugi::xml_node& child : xml.Root().children("Menu")) BuildMenu(&menu, child, build);
  AssignAccessKeys(&menu);
  return true;
}

bool LoadUnder(TXMLMenuItem& item, TMenuXmlDocument& xml, bool loaded, const TCommandTable& commands) {
  if (!loaded || !Named(xml.Root(), "XmlMenu")) return false;
  BuildChildren(item.SubMenu(), xml.Root(), {xml, commands, MainMenuOf(&item)});
  return true;
}

TXMLMenuItem* ChildNamed(const QWidget* container, const char* name) {
  for (TXMLMenuItem* item : MenuItems(container))
    if (item->XMLName() == name) return item;
  return nullptr;
}

// Shared by items and menus: a numeric Index moves it, Visible "0" hides it, anything else shows it.
void ApplyPlace(TXMLMenuItem* item, const pugi::xml_node& node) {
  if (const auto index = text::ParseInt(node.attribute("Index").value())) SetMenuIndex(item, *index);
  // Visible defaults to "1", so a node without it shows the item.
  item->setVisible(std::strcmp(node.attribute("Visible").as_string("1"), "0") != 0);
}

void ApplyNodes(QWidget* container, const pugi::xml_node& node, const TMenuXmlDocument& xml);

void ApplyItemNode(QWidget* container, const pugi::xml_node& node, const TMenuXmlDocument& xml) {
  TXMLMenuItem* item = ChildNamed(container, node.attribute("Name").value());
  if (!item) return;
  ApplyPlace(item, node);
  // The item's own command decides what a check mark means: it runs once to set it.
  const bool checked = std::strcmp(node.attribute("Checked").as_string("0"), "1") == 0;
  if (item->isChecked() != checked) item->Click();
  // Profiles give shortcuts as attributes, while menu files give them as child elements. An empty
  // or missing attribute keeps the current shortcut.
  if (const char* text = node.attribute("ShortCut").value(); *text)
    item->SetShortCut(TextToShortCutEx(xml.ProgramText(text)));
  if (const char* text = node.attribute("AltShortCut").value(); *text)
    item->SetAltShortCut(TextToShortCutEx(xml.ProgramText(text)));
}

void ApplyMenuNode(QWidget* container, const pugi::xml_node& node, const TMenuXmlDocument& xml) {
  // A name that is not found is skipped together with everything below it.
  TXMLMenuItem* item = ChildNamed(container, node.attribute("Name").value());
  if (!item) return;
  ApplyPlace(item, node);
  if (QMenu* submenu = item->menu()) ApplyNodes(submenu, node, xml);
}

void ApplyNodes(QWidget* container, const pugi::xml_node& node, const TMenuXmlDocument& xml) {
  for (const pugi::xml_node& child : node.children()) {
    if (Named(child, "Menu"))
      ApplyMenuNode(container, child, xml);
    else if (Named(child, "Item"))
      ApplyItemNode(container, child, xml);
  }
}

bool LoadProfile(TMenuXmlDocument& xml, const std::filesystem::path& fileName) {
  // A file that parses but has another root is refused.
  return xml.LoadFile(fileName) && Named(xml.Root(), "XmlConfig");
}

// The profile's first menu named as item, applied to item's children; false without one.
bool ApplyToItem(TXMLMenuItem& item, const TMenuXmlDocument& xml) {
  // Looks in the profile's XmlMenu node and compares names exactly.
  for (const pugi::xml_node& menu : xml.Root().child("XmlMenu").children("Menu")) {
    if (item.XMLName() != menu.attribute("Name").value()) continue;
    if (QMenu* submenu = item.menu()) ApplyNodes(submenu, menu, xml);
    return true;
  }
  return false;
}

void ApplyToMainMenu(TXMLMainMenu& menu, const TMenuXmlDocument& xml) {
  for (const pugi::xml_node& mainMenu : xml.Root().children("MainMenu"))
    for (const pugi::xml_node& node : mainMenu.children())
      if (node.type() == pugi::node_element) ApplyMenuNode(&menu, node, xml);
}

void SaveItems(pugi::xml_node node, TXMLMenuItem& menu, const TMenuXmlDocument& xml) {
  for (TXMLMenuItem* item : menu.Items()) {
    const std::string caption = item->Caption();
    // A Menu's caption is saved whole, while an Item's caption goes through CaptionBeforeTab and
    // StripAccessKeys first.
    if (item->HasItems()) {
      pugi::xml_node child = node.append_child("Menu");
      child.append_attribute("Name") = item->XMLName().c_str();
      child.append_attribute("Caption") = xml.FileText(caption).c_str();
      if (item->HasEnabledCondition())
        child.append_attribute("EnabledCondition") = item->EnabledConditionName().c_str();
      SaveItems(child, *item, xml);
      continue;
    }
    pugi::xml_node child = node.append_child("Item");
    child.append_attribute("Name") = item->XMLName().c_str();
    child.append_attribute("Caption") = xml.FileText(StripAccessKeys(CaptionBeforeTab(caption))).c_str();
    if (item->isChecked()) child.append_attribute("Checked") = "1";
    // Only non-empty texts become child elements, and they pass through FileText.
    const auto addText = [&child, &xml](const char* name, const std::string& text) {
      if (!text.empty()) child.append_child(name).text() = xml.FileText(text).c_str();
    };
    addText("ShortCut", ShortCutExToText(item->ShortCut(), TShortCutForm::Stored));
    addText("AltShortCut", ShortCutExToText(item->AltShortCut(), TShortCutForm::Stored));
    // A tag of 0 is left out, which is the value BuildItem uses when Command is missing.
    if (item->Tag() != 0) addText("Command", std::to_string(item->Tag()));
    addText("OnClick", item->OnClickName());
    addText("EnabledCondition", item->EnabledConditionName());
  }
}

}  // namespace

std::string ComponentNameFromXml(std::string_view name) {
  // Examples: "" gives "_", and "3D view" gives "_3D_view". Each non-ASCII byte becomes its own
  // '_'.
  if (name.empty()) return "_";
  std::string out;
  if (!IsLetter(name.front()) && name.front() != '_') out += '_';
  for (const char c : name) out += (IsLetter(c) || IsDigit(c) || c == '_') ? c : '_';
  return out;
}

bool LoadMainMenuFile(TXMLMainMenu& menu, const std::filesystem::path& fileName) {
  TMenuXmlDocument xml;
  const bool loaded = xml.LoadFile(fileName);
  return LoadMain(menu, xml, loaded);
}

bool LoadMainMenuText(TXMLMainMenu& menu, std::string_view text) {
  TMenuXmlDocument xml;
  const bool loaded = xml.LoadText(text);
  return LoadMain(menu, xml, loaded);
}

bool LoadMenuFile(TXMLMenuItem& item, const std::filesystem::path& fileName, const TCommandTable& commands) {
  TMenuXmlDocument xml;
  const bool loaded = xml.LoadFile(fileName);
  return LoadUnder(item, xml, loaded, commands);
}

bool LoadMenuText(TXMLMenuItem& item, std::string_view text, const TCommandTable& commands) {
  TMenuXmlDocument xml;
  const bool loaded = xml.LoadText(text);
  return LoadUnder(item, xml, loaded, commands);
}

bool ApplyProfile(TXMLMenuItem& item, const std::filesystem::path& fileName) {
  TMenuXmlDocument xml;
  // Refused for a non-profile file or for a profile without a menu named like item.
  return LoadProfile(xml, fileName) && ApplyToItem(item, xml);
}

bool ApplyMainMenuProfile(TXMLMainMenu& menu, const std::filesystem::path& fileName) {
  TMenuXmlDocument xml;
  if (!LoadProfile(xml, fileName)) return false;
  ApplyToMainMenu(menu, xml);
  return true;
}

bool ApplyUserProfile(TXMLMainMenu& menu, const std::filesystem::path& fileName) {
  // Only a file that is no profile is refused, and then nothing changes. A profile that has
  // nothing for the Insert menu still takes the place of the one before.
  TMenuXmlDocument xml;
  if (!LoadProfile(xml, fileName)) return false;
  // With an Insert item, only that menu is changed; without one, the profile's MainMenu nodes are
  // applied to the whole main menu.
  if (TXMLMenuItem* insert = menu.FindByXMLName("Insert"))
    ApplyToItem(*insert, xml);
  else
    ApplyToMainMenu(menu, xml);
  // The same profile also loads into ProfileTable.
  ProfileTable().LoadFromProfile(xml);
  return true;
}

std::string SaveMenuToXml(TXMLMenuItem& item, std::string_view xmlText) {
  TMenuXmlDocument xml;
  // Empty or unparsable text starts over from an empty document.
  if (xmlText.empty() || !xml.LoadText(xmlText)) xml.LoadText("");
  pugi::xml_node root = xml.Root();
  if (!root) {
    xml.EnsureDeclaration();
    // A new document gets a declaration and an XmlMenu root. An existing root with another name is
    // only renamed and keeps its children.
    root = xml.Document().append_child("XmlMenu");
  } else if (!Named(root, "XmlMenu")) {
    root.set_name("XmlMenu");
  }
  // The Menu node is matched by its Name attribute, and a new node takes the item's caption.
  pugi::xml_node menu = root.find_child_by_attribute("Menu", "Name", item.XMLName().c_str());
  if (!menu) {
    menu = root.append_child("Menu");
    menu.append_attribute("Name") = item.XMLName().c_str();
    menu.append_attribute("Caption") = xml.FileText(item.Caption()).c_str();
  }
  SaveItems(menu, item, xml);
  std::ostringstream out;
  // Written as UTF-8 with two-space indentation.
  xml.Document().save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace orlimo
