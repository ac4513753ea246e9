#pragma once
// The element dictionary: every marker of every element of OrlimoCode.xml, loaded once at
// start-up for one language and one marker code, read-only afterwards.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/OrlimoElement.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

class TOrlimoGroup {
 public:
  // -1 when the index is outside the array.
  int ElementId(int index) const;
  int Count() const { return static_cast<int>(Elements.size()); }
  void Append(int id) { Elements.push_back(id); }

  std::vector<int> Elements;  // opening ids, in load order
  int Id = 0;
  std::string Name;
  std::string DisplayName;
};

class ELoadOrlimoCode : public std::runtime_error {
 public:
  ELoadOrlimoCode() : std::runtime_error("Load OrlimoCode error") {}
};

class TOrlimoGroups {
 public:
  TOrlimoGroup& Add(int id, std::string name);
  int Count() const { return static_cast<int>(Items.size()); }
  TOrlimoGroup& Item(int index) { return Items.at(static_cast<size_t>(index)); }
  const TOrlimoGroup& Item(int index) const { return Items.at(static_cast<size_t>(index)); }
  // The first group with that id; throws ELoadOrlimoCode when there is none.
  TOrlimoGroup& FindGroupById(int id);
  const TOrlimoGroup& FindGroupById(int id) const;
  void Clear() { Items.clear(); }

 private:
  std::vector<TOrlimoGroup> Items;
};

// A dictionary entry whose marker has more than one character, and that marker.
struct TR_OrlimoWritingElements {
  const TOrlimoElement* Element = nullptr;
  std::string Marker;
};

// Longest marker first; among equal lengths the higher id first.
using TOrlimoWritingElements = std::vector<TR_OrlimoWritingElements>;

// Each distinct character of the multi-character markers, in first-seen order.
class TMarkerChars {
 public:
  void Add(char c);
  // Membership without regard to letter case.
  bool Contains(char c) const;
  const std::string& Chars() const { return Ordered; }
  int Count() const { return static_cast<int>(Ordered.size()); }
  void Clear();

 private:
  std::string Ordered;
  bool Present[256] = {};
  bool PresentNoCase[256] = {};
};

// One record of the parser's internal elements.
struct TR_OrlimoEl {
  int32_t Id;
  const char* Name;
  const char* ParserName;
  uint8_t Category;
  uint8_t StructureType;
  uint8_t StructureIndex;
};
extern const TR_OrlimoEl InternalElements[5];

// The program-wide dictionary, created in this order and owning their entries.
extern TOrlimoFormula ElementDictionary;  // every entry, sorted by id
extern TOrlimoFormula MarkerIndex;        // one copy per distinct marker, sorted by marker
extern TOrlimoGroups ElementGroups;
extern TOrlimoWritingElements WritingElements;
extern TMarkerChars MarkerChars;

// A number that changes whenever the dictionary is cleared or loaded, for those who keep
// something made from it (and see that they must make it again).
uint64_t DictionaryGeneration();
void NoteDictionaryChanged();

// Fills the dictionary from OrlimoCode.xml in the program folder. False when the file could
// not be read whole: what was read before the failing step stays. Names and speech texts take
// the words "open", "close" and "sep" from the installed message table.
bool LoadElementDictionary(const std::string& language, const std::string& code);
// The same from a given file, or from the file's text (the dictionary is emptied first).
bool LoadElementDictionaryFile(const std::filesystem::path& file, const std::string& language,
                               const std::string& code);
bool LoadElementDictionaryText(std::string_view xml, const std::string& language, const std::string& code);
// Empties every dictionary object.
void ClearElementDictionary();

// The entry with that id, or nullptr.
const TOrlimoElement* DictionaryEntry(int32_t id);
int32_t TextOpenId();
int32_t TextCloseId();
bool IsNumberPart(const TOrlimoElement& element);
// 55 for "*", 69 for "/", -1 otherwise.
int32_t TypedCharElementId(char ch);

}  // namespace orlimo
