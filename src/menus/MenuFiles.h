#pragma once
// Menu definition files build menus; profile files move, hide, check and re-key their items.
#include <filesystem>
#include <string>
#include <string_view>

#include "menus/CommandTable.h"

namespace orlimo {

class TXMLMenuItem;
class TXMLMainMenu;

// A valid, letters-digits-and-"_" object name for an XML name.
std::string ComponentNameFromXml(std::string_view name);

// A menu definition (root "XmlMenu"): its top-level "Menu" nodes become menus of the menu
// bar. False when the file cannot be read or its root has another name.
bool LoadMainMenuFile(TXMLMainMenu& menu, const std::filesystem::path& fileName);
bool LoadMainMenuText(TXMLMainMenu& menu, std::string_view text);
// Its "Item" and "Menu" nodes are built under item, with the commands of the table.
bool LoadMenuFile(TXMLMenuItem& item, const std::filesystem::path& fileName, const TCommandTable& commands);
bool LoadMenuText(TXMLMenuItem& item, std::string_view text, const TCommandTable& commands);

// A profile (root "XmlConfig"): the first "Menu" of its "XmlMenu" named as item is applied
// to item's children. True when there was one.
bool ApplyProfile(TXMLMenuItem& item, const std::filesystem::path& fileName);
// Every node under the profile's "MainMenu" nodes is applied to the menu bar as a "Menu".
bool ApplyMainMenuProfile(TXMLMainMenu& menu, const std::filesystem::path& fileName);
// The user's profile: applied to the "Insert" menu (to the whole menu without one) and read
// into the profile table. False, with nothing changed, for a file that is no profile.
bool ApplyUserProfile(TXMLMainMenu& menu, const std::filesystem::path& fileName);

// item's submenu as a menu definition, added to the definition xml (empty: a new one).
std::string SaveMenuToXml(TXMLMenuItem& item, std::string_view xml = {});

}  // namespace orlimo
