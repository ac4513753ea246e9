#pragma once
// The shortcuts that the active profile gives each element, for the elements list.
#include <filesystem>
#include <string>
#include <vector>

namespace orlimo {

class TMenuXmlDocument;

// Both texts in the display form; empty for none.
struct TProfileItemShortcut {
  std::string ShortCut;
  std::string AltShortCut;
};

struct TProfileItem {
  int Id = 0;
  TProfileItemShortcut Shortcut;
};

class TProfile {
 public:
  // Reads the items of the profile's "Insert" menu (groups, then items named by element id).
  // A new profile replaces the table of the previous one. True when the menu was found.
  bool LoadProfileTable(const std::filesystem::path& fileName);
  // The same from a profile file read already.
  bool LoadFromProfile(const TMenuXmlDocument& xml);
  // The first entry for the element; empty texts when there is none or nothing is loaded.
  TProfileItemShortcut ShortcutsOfElement(int id) const;

  bool Loaded() const { return IsLoaded; }
  const std::vector<TProfileItem>& Items() const { return Entries; }

 private:
  std::vector<TProfileItem> Entries;
  bool IsLoaded = false;
};

// The program's profile table.
TProfile& ProfileTable();

}  // namespace orlimo
