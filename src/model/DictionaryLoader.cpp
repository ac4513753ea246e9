// Reads OrlimoCode.xml into the dictionary objects and builds the lookup lists.
//
// The file is first read into compact records, one per entry, sorted by id; the language and
// code sections fill those in, and the lookup lists are planned on them. Only then is each
// entry object made, once, with its final names and marker. With thousands of entries the
// cost of a load is mostly memory traffic, and this way every entry object is written once
// while it is in the cache instead of being visited again by each pass.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "config/OrlimoMsg.h"
#include "errors/Log.h"
#include "model/ElementDictionary.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {
namespace {

constexpr std::string_view LogSender = "TElementDictionary";

// Base ids are 16 bits: a larger one would collide with the marker kind of other ids.
constexpr int MaxBaseId = 0xFFFF;
// Structure and tag numbers are small; a huge one must not make us allocate a huge table.
constexpr int MaxTableId = 0xFFFF;
// Structure table entry of a structure whose type is not 1 to 4: elements using it are skipped.
constexpr int BadStructure = -1;

// A code's prefix characters are written in this order of tags.
constexpr std::array<uint8_t, 5> PrefixOrder = {tagNot, tagSta, tagGrk, tagSet, tagGen};

uint8_t TagBitOfName(std::string_view name) {
  if (name == "not") return tagNot;
  if (name == "grk") return tagGrk;
  if (name == "set") return tagSet;
  if (name == "gen") return tagGen;
  if (name == "sta") return tagSta;
  return 0;
}

std::optional<int> IntOf(const char* s) { return text::ParseInt(s); }
int IntOr(const char* s, int fallback) { return text::ParseInt(s).value_or(fallback); }

bool Named(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

int ElementChildCount(pugi::xml_node node) {
  int count = 0;
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) ++count;
  return count;
}

// The blanks trimmed are ASCII, the same bytes in UTF-8 and in the code page, so trimming
// before the conversion gives the same name without a second copy.
std::string LocalName(const char* utf8) { return text::Utf8ToAnsi(text::Trim(utf8)); }
std::string LocalText(const char* utf8) { return text::Utf8ToAnsi(utf8); }

std::string Prefixed(const std::string& word, const std::string& name) {
  if (word.empty()) return name;
  std::string out;
  out.reserve(word.size() + 1 + name.size());
  out.append(word).append(1, ' ').append(name);
  return out;
}

// A marker character from its code, modulo 256. Code 0 adds nothing: a NUL in a marker could
// neither be typed nor be written to a document.
void AppendCode(std::string& marker, int code) {
  const auto c = static_cast<char>(static_cast<unsigned>(code) & 0xFFu);
  if (c != '\0') marker.push_back(c);
}

// A comma-separated list of decimal character codes; false when an item is not a number.
bool AppendCodes(std::string& marker, const char* list) {
  if (text::Trim(list).empty()) return true;
  for (const char* item = list;;) {
    const char* end = item;
    while (*end != ',' && *end != '\0') ++end;
    const std::optional<int> code = text::ParseInt(std::string_view(item, static_cast<size_t>(end - item)));
    if (!code) return false;
    AppendCode(marker, *code);
    if (*end == '\0') return true;
    item = end + 1;
  }
}

// One character code; an absent or empty attribute gives an empty marker.
bool SetSingleCode(std::string& marker, const char* value) {
  marker.clear();
  if (text::Trim(value).empty()) return true;
  const std::optional<int> code = IntOf(value);
  if (!code) return false;
  AppendCode(marker, *code);
  return true;
}

// The attributes a pass reads from one node, found in a single walk over the node's
// attributes (the first of a name counts); absent ones are "".
template <size_t N>
class TAttributes {
 public:
  TAttributes(pugi::xml_node node, const std::array<const char*, N>& names) {
    Values.fill("");
    for (pugi::xml_attribute attribute : node.attributes()) {
      const char* name = attribute.name();
      for (size_t i = 0; i < N; ++i) {
        if (!Found[i] && name[0] == names[i][0] && std::strcmp(name, names[i]) == 0) {
          Values[i] = attribute.value();
          Found[i] = true;
          break;
        }
      }
    }
  }
  const char* operator[](size_t i) const { return Values[i]; }
  bool Has(size_t i) const { return Found[i]; }

 private:
  std::array<const char*, N> Values;
  std::array<bool, N> Found{};
};

enum TElementAttribute { eaId, eaName };
constexpr std::array<const char*, 2> ElementAttributeNames = {"id", "name"};
enum TLangAttribute { laId, laName, laOpen, laOpenB, laClose, laCloseB, laSep, laSepB, laSep2, laSep2B };
constexpr std::array<const char*, 10> LangAttributeNames = {
    "id", "name", "open", "openb", "close", "closeb", "sep", "sepb", "sep2", "sep2b"};
enum TCodeAttribute { caId, caOpen, caClose, caSep, caSep2, caText };
constexpr std::array<const char*, 6> CodeAttributeNames = {"id", "open", "close", "sep", "sep2", "text"};

// The words in front of the names of structure markers ("open fraction").
struct TPrefixWords {
  const std::string& Open;
  const std::string& Close;
  const std::string& Sep;
};

// The entries' texts last the whole run (TElementText::Lasting), so that copying an entry
// copies no text. A load keeps them in the order it meets them; loading the same dictionary
// again (tools and tests do) meets each text where the last load left it and looks nothing up.
class TKeptTexts {
 public:
  TKeptTexts() { Kept.reserve(LastLoad().size()); }
  TKeptTexts(const TKeptTexts&) = delete;
  TKeptTexts& operator=(const TKeptTexts&) = delete;
  ~TKeptTexts() { LastLoad() = std::move(Kept); }

  TElementText Keep(std::string_view text) {
    const std::vector<TElementText>& last = LastLoad();
    const size_t at = Kept.size();
    Kept.push_back(at < last.size() && last[at] == text ? last[at] : TElementText::Lasting(text));
    return Kept.back();
  }

 private:
  static std::vector<TElementText>& LastLoad() {
    static std::vector<TElementText> texts;
    return texts;
  }

  std::vector<TElementText> Kept;
};

// Speech falls back to the given text (by default the display name), brief speech to the
// speech text.
void SetTexts(TKeptTexts& texts, TOrlimoElement& entry, std::string_view displayName, const char* speech,
              const char* brief, const TElementText* speechFallback = nullptr) {
  entry.DisplayName = texts.Keep(displayName);
  entry.SpeechText = *speech ? texts.Keep(LocalText(speech)) : speechFallback ? *speechFallback : entry.DisplayName;
  entry.BriefSpeechText = *brief ? texts.Keep(LocalText(brief)) : entry.SpeechText;
}

template <typename T>
void PutInTable(std::vector<T>& table, int id, T value) {
  if (static_cast<size_t>(id) >= table.size()) table.resize(static_cast<size_t>(id) + 1);
  table[static_cast<size_t>(id)] = value;
}

bool LeftOutOfMarkerIndex(int32_t id) {
  return id == ids::NotIndexed || id == ids::MatrixColumnSep || id == ids::MatrixRowSep;
}

// One future dictionary entry.
struct TEntryRecord {
  int32_t Id = 0;
  int ElementNumber = 0;
  uint8_t StructureType = 0;
  uint8_t StructureIndex = 0;
  uint8_t MarkerKind = 0;
  uint8_t Category = 0;
  uint8_t Tags = 0;
  bool SepNotRequired = false;
  bool CloseNotRequired = false;
  std::string_view Name;    // in the XML document, or a constant
  std::string_view ParserName;
  // From the language section's element that names this entry (the last one applied): its
  // name and this marker's two speech texts, in the XML document. LangName null: none.
  const char* LangName = nullptr;
  const char* Speech = "";
  const char* BriefSpeech = "";
  std::string Marker;
  int IndexSlot = -1;  // the place of this entry's copy in MarkerIndex, if it has one
};

// A marker in a form that sorts without visiting the records: its first eight bytes,
// zero-padded, most significant first, and its length.
struct TMarkerKey {
  uint64_t Key;
  uint32_t Length;
  uint32_t Slot;  // the record
};

uint64_t KeyOf(const std::string& marker) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < marker.size() ? static_cast<unsigned char>(marker[i]) : 0u);
  return key;
}

class TDictionaryLoader {
 public:
  TDictionaryLoader(std::string_view language, std::string_view code) : Language(language), Code(code) {}

  // False when a step fails and ends the load: what was read before stays, and the lookup
  // lists are not built.
  bool Load(const pugi::xml_document& doc);

 private:
  bool ReadTables(pugi::xml_node root);
  bool ReadElement(pugi::xml_node node, int number);
  TEntryRecord& AddRecord(int32_t id);
  void AddMarkerRecord(size_t open, int kind);
  void AddInternalParenthesis();
  void SortById();
  int Find(int32_t id) const;
  int OpeningSlot(const char* idText) const;
  void ApplyLanguage(pugi::xml_node lang);
  bool ApplyCode(pugi::xml_node code);
  TOrlimoGroup* GroupById(int id) const;
  int CompareMarkers(const TMarkerKey& a, const TMarkerKey& b) const;
  void SortByMarker(std::vector<TMarkerKey>& keys) const;
  void PlanMarkerIndex();
  void CreateEntries();
  void SetLocalTexts(TOrlimoElement& entry, const TEntryRecord& record, const TPrefixWords& words);
  void BuildWritingElements();

  std::string_view Language;
  std::string_view Code;
  std::vector<int> StructureTypes;  // structure number -> type - 1
  std::vector<uint8_t> TagBits;     // tag number -> bit of the tag's name
  // Group ids with the index of the first group of each, by id: every element looks its
  // group up.
  std::vector<std::pair<int, int>> GroupIndex;
  std::vector<TEntryRecord> Records;
  std::vector<int32_t> SortedIds;   // the ids of Records once sorted, for halving
  bool Sorted = false;
  int IndexCount = 0;
  TKeptTexts Texts;
};

bool TDictionaryLoader::Load(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.document_element();
  if (!Named(root, "orlimocode") || !ReadTables(root)) return false;
  const pugi::xml_node elements = root.child("elements");
  if (!elements) return false;

  int number = 0;
  for (pugi::xml_node node : elements.children()) {
    if (node.type() != pugi::node_element) continue;
    if (!ReadElement(node, number++)) {
      CreateEntries();
      return false;
    }
  }
  AddInternalParenthesis();
  SortById();

  for (pugi::xml_node node : root.children()) {
    if (Named(node, "lang")) {
      if (Language == node.attribute("id").value()) ApplyLanguage(node);
    } else if (Named(node, "code")) {
      if (Code == node.attribute("id").value() && !ApplyCode(node)) {
        CreateEntries();
        return false;
      }
    }
  }
  PlanMarkerIndex();
  CreateEntries();
  BuildWritingElements();
  return true;
}

// The groups, the structure table and the tag table.
bool TDictionaryLoader::ReadTables(pugi::xml_node root) {
  const pugi::xml_node groups = root.child("groups");
  if (!groups) return false;
  for (pugi::xml_node node : groups.children("group"))
    ElementGroups.Add(IntOr(node.attribute("id").value(), 0), node.attribute("name").value());
  for (int i = 0; i < ElementGroups.Count(); ++i) GroupIndex.emplace_back(ElementGroups.Item(i).Id, i);
  std::stable_sort(GroupIndex.begin(), GroupIndex.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // Both tables are sized to the number of children plus one and grown to cover the
  // largest id; numbers the file does not give map to 0.
  const pugi::xml_node structures = root.child("structures");
  if (!structures) return false;
  StructureTypes.assign(static_cast<size_t>(ElementChildCount(structures)) + 1, 0);
  for (pugi::xml_node node : structures.children("structure")) {
    const std::optional<int> id = IntOf(node.attribute("id").value());
    if (!id || *id < 0 || *id > MaxTableId) continue;
    const int type = IntOr(node.attribute("type").value(), 1);
    PutInTable(StructureTypes, *id, (type >= 1 && type <= 4) ? type - 1 : BadStructure);
  }

  const pugi::xml_node tags = root.child("tags");
  if (!tags) return false;
  TagBits.assign(static_cast<size_t>(ElementChildCount(tags)) + 1, 0);
  for (pugi::xml_node node : tags.children("tag")) {
    const std::optional<int> id = IntOf(node.attribute("id").value());
    if (!id || *id < 0 || *id > MaxTableId) continue;
    PutInTable(TagBits, *id, TagBitOfName(node.attribute("name").value()));
  }
  return true;
}

// False when the element lacks its structure or group, which ends the load.
bool TDictionaryLoader::ReadElement(pugi::xml_node node, int number) {
  if (!Named(node, "element")) return true;
  const TAttributes attributes(node, ElementAttributeNames);
  const std::optional<int> parsedId = IntOf(attributes.Has(eaId) ? attributes[eaId] : "0");
  if (!parsedId || *parsedId < 0) return true;
  const int id = *parsedId;
  if (id > MaxBaseId) {
    WriteLog(LogSender, "Element " + std::to_string(id) + " skipped: the id is above 65535");
    return true;
  }

  // One walk over the children collects everything the element needs.
  pugi::xml_node structureNode, groupNode;
  uint8_t tags = 0;
  std::optional<std::string> badTag;
  bool sepNotRequired = false, closeNotRequired = false;
  for (pugi::xml_node child : node.children()) {
    const char* childName = child.name();
    const auto is = [childName](const char* name) { return std::strcmp(childName + 1, name + 1) == 0; };
    switch (childName[0]) {
      case 's':
        if (!structureNode && is("structure"))
          structureNode = child;
        else if (is("sepnr"))
          sepNotRequired = true;
        break;
      case 'g':
        if (!groupNode && is("group")) groupNode = child;
        break;
      case 't':
        if (is("tag")) {
          const char* value = child.child_value();
          const std::optional<int> tag = IntOf(value);
          if (tag && *tag >= 0 && static_cast<size_t>(*tag) < TagBits.size())
            tags |= TagBits[static_cast<size_t>(*tag)];
          else if (!badTag)
            badTag = value;
        } else if (is("textual")) {
          tags |= tagTextual;
        }
        break;
      case 'c':
        if (is("closenr")) closeNotRequired = true;
        break;
      default:
        break;
    }
  }
  if (!structureNode || !groupNode) return false;

  const int structure = IntOr(structureNode.child_value(), 1);
  if (structure < 0 || static_cast<size_t>(structure) >= StructureTypes.size() ||
      StructureTypes[static_cast<size_t>(structure)] == BadStructure) {
    WriteLog(LogSender, "Element " + std::to_string(id) + " skipped: structure " + std::to_string(structure) +
                            " is not defined");
    return true;
  }
  if (badTag) {
    WriteLog(LogSender, "Element " + std::to_string(id) + " skipped: tag \"" + *badTag + "\" is not defined");
    return true;
  }
  const int group = IntOr(groupNode.child_value(), 1);

  const size_t open = Records.size();
  TEntryRecord& record = AddRecord(id);
  record.ElementNumber = number;
  record.Tags = tags;
  record.Name = attributes[eaName];
  record.StructureType = static_cast<uint8_t>(StructureTypes[static_cast<size_t>(structure)]);
  record.StructureIndex = static_cast<uint8_t>(structure - 1);
  record.SepNotRequired = sepNotRequired;
  record.CloseNotRequired = closeNotRequired;
  if (record.StructureType != 0) {
    record.MarkerKind = mkOpen;
    record.Category = catMath;
  } else {
    record.MarkerKind = mkOnly;
    // Single symbols of the plain structures in groups 2 to 4 are ordinary symbols.
    record.Category = (structure > 1 || group < 2 || group > 4) ? catMath : catSymbol;
  }

  if (TOrlimoGroup* owner = GroupById(group)) owner->Append(id);  // no such group: in none

  const uint8_t type = record.StructureType;
  if (type != 0) {
    AddMarkerRecord(open, mkClose);
    if (type != 1) {
      AddMarkerRecord(open, mkSep);
      if (type != 2) AddMarkerRecord(open, mkSep2);
    }
  }
  return true;
}

TEntryRecord& TDictionaryLoader::AddRecord(int32_t id) {
  TEntryRecord& record = Records.emplace_back();
  record.Id = id;
  return record;
}

void TDictionaryLoader::AddMarkerRecord(size_t open, int kind) {
  TEntryRecord marker;
  const TEntryRecord& opening = Records[open];
  marker.Id = MakeElementId(opening.Id, kind);
  marker.MarkerKind = static_cast<uint8_t>(kind);
  marker.ElementNumber = opening.ElementNumber;
  marker.Name = opening.Name;
  marker.StructureType = opening.StructureType;
  marker.StructureIndex = opening.StructureIndex;
  marker.SepNotRequired = opening.SepNotRequired;
  marker.CloseNotRequired = opening.CloseNotRequired;
  marker.Category = catMath;
  Records.push_back(std::move(marker));
}

void TDictionaryLoader::AddInternalParenthesis() {
  const TR_OrlimoEl& internal = InternalElements[3];
  for (const int kind : {static_cast<int>(mkOpen), static_cast<int>(mkClose)}) {
    TEntryRecord& record = AddRecord(MakeElementId(internal.Id, kind));
    record.MarkerKind = static_cast<uint8_t>(kind);
    record.ElementNumber = 0xFFFF;
    record.StructureType = internal.StructureType;
    record.StructureIndex = internal.StructureIndex;
    record.Category = internal.Category;
    record.Name = internal.Name;
    record.ParserName = internal.ParserName;
  }
}

// By id, equal ids in file order. An id is its marker kind above its 16-bit base, so the
// records are grouped by kind, and within a kind they stand in file order, which is usually
// by id already: only a group out of order needs sorting.
void TDictionaryLoader::SortById() {
  std::array<std::vector<uint32_t>, 5> byKind;
  for (uint32_t i = 0; i < Records.size(); ++i)
    byKind[static_cast<size_t>(MarkerKindOf(Records[i].Id))].push_back(i);
  const auto byId = [this](uint32_t a, uint32_t b) { return Records[a].Id < Records[b].Id; };
  std::vector<TEntryRecord> sorted;
  sorted.reserve(Records.size());
  SortedIds.reserve(Records.size());
  for (std::vector<uint32_t>& group : byKind) {
    if (!std::is_sorted(group.begin(), group.end(), byId)) std::stable_sort(group.begin(), group.end(), byId);
    for (const uint32_t i : group) {
      SortedIds.push_back(Records[i].Id);
      sorted.push_back(std::move(Records[i]));
    }
  }
  Records = std::move(sorted);
  Sorted = true;
}

// The first group with that id, as FindGroupById gives it, or null.
TOrlimoGroup* TDictionaryLoader::GroupById(int id) const {
  const auto it = std::lower_bound(GroupIndex.begin(), GroupIndex.end(), id,
                                   [](const std::pair<int, int>& entry, int value) { return entry.first < value; });
  return (it != GroupIndex.end() && it->first == id) ? &ElementGroups.Item(it->second) : nullptr;
}

// The record that the dictionary's halving search by id will find, or -1.
int TDictionaryLoader::Find(int32_t id) const {
  if (SortedIds.empty()) return -1;
  int lo = 0;
  int hi = static_cast<int>(SortedIds.size()) - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int32_t v = SortedIds[static_cast<size_t>(mid)];
    if (v == id) return mid;
    if (v > id)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return SortedIds[static_cast<size_t>(lo)] == id ? lo : -1;
}

// The opening (or only) record named by an id attribute, or -1.
int TDictionaryLoader::OpeningSlot(const char* idText) const {
  const std::optional<int> id = IntOf(idText);
  if (!id || *id < 0 || *id > MaxBaseId) return -1;
  const int slot = Find(*id);
  return (slot >= 0 && Records[static_cast<size_t>(slot)].MarkerKind <= mkOpen) ? slot : -1;
}

// Notes the names and speech texts of each record; they are converted with the entries.
void TDictionaryLoader::ApplyLanguage(pugi::xml_node lang) {
  for (pugi::xml_node node : lang.child("groups").children("group"))
    if (TOrlimoGroup* group = GroupById(IntOr(node.attribute("id").value(), 0)))
      group->DisplayName = LocalName(node.attribute("name").value());

  for (pugi::xml_node node : lang.child("elements").children("element")) {
    const TAttributes a(node, LangAttributeNames);
    const int open = OpeningSlot(a[laId]);
    if (open < 0) continue;
    const auto name = [&](int slot, size_t speech, size_t brief) {
      TEntryRecord& record = Records[static_cast<size_t>(slot)];
      record.LangName = a[laName];
      record.Speech = a[speech];
      record.BriefSpeech = a[brief];
    };
    name(open, laOpen, laOpenB);
    const TEntryRecord& opening = Records[static_cast<size_t>(open)];
    if (opening.StructureType == 0) continue;
    const int close = Find(MakeElementId(opening.Id, mkClose));
    if (close < 0) continue;
    name(close, laClose, laCloseB);
    if (opening.StructureType == 1) continue;
    const int sep = Find(MakeElementId(opening.Id, mkSep));
    if (sep < 0) continue;
    name(sep, laSep, laSepB);
    if (opening.StructureType == 2) continue;
    const int sep2 = Find(MakeElementId(opening.Id, mkSep2));
    if (sep2 >= 0) name(sep2, laSep2, laSep2B);
  }
}

// False at a character code that is not a number, which ends the load; the markers set
// before it stay.
bool TDictionaryLoader::ApplyCode(pugi::xml_node code) {
  // Prefix character of each tag in PrefixOrder; 0 for tags this code does not list.
  std::array<char, PrefixOrder.size()> prefix{};
  for (pugi::xml_node node : code.child("tags").children()) {
    if (node.type() != pugi::node_element) continue;
    const int tag = IntOr(node.attribute("id").value(), -1);
    if (tag < 0 || static_cast<size_t>(tag) >= TagBits.size()) {
      WriteLog(LogSender, "Code \"" + std::string(Code) + "\": tag " + std::to_string(tag) +
                              " skipped, it is not defined");
      continue;
    }
    std::string value;
    if (!SetSingleCode(value, node.attribute("value").as_string("32"))) return false;
    const uint8_t bit = TagBits[static_cast<size_t>(tag)];
    for (size_t slot = 0; slot < PrefixOrder.size(); ++slot)
      if (PrefixOrder[slot] == bit) prefix[slot] = value.empty() ? '\0' : value[0];
  }

  std::string marker;
  const auto setMarker = [&](int slot) { Records[static_cast<size_t>(slot)].Marker = marker; };
  for (pugi::xml_node node : code.child("elements").children()) {
    const TAttributes a(node, CodeAttributeNames);  // a text node has no id and is passed over
    const int open = OpeningSlot(a[caId]);
    if (open < 0) continue;
    const TEntryRecord& opening = Records[static_cast<size_t>(open)];
    marker.clear();
    for (size_t slot = 0; slot < PrefixOrder.size(); ++slot)
      if ((opening.Tags & PrefixOrder[slot]) && prefix[slot] != '\0') marker.push_back(prefix[slot]);
    if (opening.Tags & tagTextual) marker += LocalText(a[caText]);
    if (!AppendCodes(marker, a[caOpen])) return false;
    setMarker(open);
    const uint8_t type = opening.StructureType;
    if (type == 0) continue;

    const int close = Find(MakeElementId(opening.Id, mkClose));
    if (close < 0) continue;
    marker.clear();
    if (!AppendCodes(marker, a[caClose])) return false;
    setMarker(close);
    if (type == 1) continue;
    const int sep = Find(MakeElementId(opening.Id, mkSep));
    if (sep < 0) continue;
    if (!SetSingleCode(marker, a[caSep])) return false;
    setMarker(sep);
    if (type == 2) continue;
    const int sep2 = Find(MakeElementId(opening.Id, mkSep2));
    if (sep2 < 0) continue;
    if (!SetSingleCode(marker, a[caSep2])) return false;
    setMarker(sep2);
  }
  return true;
}

// Byte-wise order of two markers. Equal keys of markers no longer than the key mean that the
// shorter marker is a prefix of the longer one.
int TDictionaryLoader::CompareMarkers(const TMarkerKey& a, const TMarkerKey& b) const {
  if (a.Key != b.Key) return a.Key < b.Key ? -1 : 1;
  if (a.Length <= 8 && b.Length <= 8) return a.Length < b.Length ? -1 : (a.Length > b.Length ? 1 : 0);
  return Records[a.Slot].Marker.compare(Records[b.Slot].Marker);
}

// By marker, equal markers by record, without comparing: stable counting-sort passes on the
// length (every length above the key's eight bytes counting as one) and then on each byte of
// the key, last to first. Only markers longer than the key that share one are then put in
// order by comparing them.
void TDictionaryLoader::SortByMarker(std::vector<TMarkerKey>& keys) const {
  std::vector<TMarkerKey> sorted(keys.size());
  const auto pass = [&](auto digitOf) {
    std::array<uint32_t, 257> start{};
    for (const TMarkerKey& key : keys) ++start[digitOf(key) + 1];
    if (std::find(start.begin(), start.end(), keys.size()) != start.end()) return;  // one digit for all
    for (size_t digit = 1; digit < start.size(); ++digit) start[digit] += start[digit - 1];
    for (const TMarkerKey& key : keys) sorted[start[digitOf(key)]++] = key;
    keys.swap(sorted);
  };
  pass([](const TMarkerKey& key) { return std::min<uint32_t>(key.Length, 9); });
  for (int shift = 0; shift < 64; shift += 8)
    pass([shift](const TMarkerKey& key) { return static_cast<uint32_t>(key.Key >> shift) & 0xFFu; });

  for (size_t first = 0; first < keys.size();) {
    size_t next = first + 1;
    while (next < keys.size() && keys[next].Key == keys[first].Key) ++next;
    // Within a run the lengths ascend, so a long marker there is last.
    if (next - first > 1 && keys[next - 1].Length > 8) {
      const auto run = keys.begin() + static_cast<std::ptrdiff_t>(first);
      std::stable_sort(run, run + static_cast<std::ptrdiff_t>(next - first),
                       [this](const TMarkerKey& a, const TMarkerKey& b) { return CompareMarkers(a, b) < 0; });
    }
    first = next;
  }
}

// One entry per distinct marker. Of two entries with the same marker the later one (higher
// id) takes the place unless the kept one is at least as large in both structure type and
// structure index. Sorting by marker, then by id, lines equal markers up in the order in
// which that rule meets them, so each group's survivor is found in one walk.
void TDictionaryLoader::PlanMarkerIndex() {
  std::vector<TMarkerKey> keys;
  keys.reserve(Records.size());
  for (uint32_t slot = 0; slot < Records.size(); ++slot) {
    const TEntryRecord& record = Records[slot];
    if (!LeftOutOfMarkerIndex(record.Id))
      keys.push_back({KeyOf(record.Marker), static_cast<uint32_t>(record.Marker.size()), slot});
  }
  SortByMarker(keys);
  for (size_t first = 0; first < keys.size();) {
    uint32_t kept = keys[first].Slot;
    size_t next = first + 1;
    for (; next < keys.size() && CompareMarkers(keys[next], keys[first]) == 0; ++next) {
      const TEntryRecord& held = Records[kept];
      const TEntryRecord& other = Records[keys[next].Slot];
      if (!(held.StructureType >= other.StructureType && held.StructureIndex >= other.StructureIndex))
        kept = keys[next].Slot;
    }
    Records[kept].IndexSlot = IndexCount++;
    first = next;
  }
}

// Makes the dictionary's entries from the records, in their order, with the marker index's
// copies; MarkerIndex is filled only when the index was planned.
void TDictionaryLoader::CreateEntries() {
  const TOrlimoMsg& messages = Messages();
  const TPrefixWords words{messages.Text(TMsgKey::msg_open), messages.Text(TMsgKey::msg_close),
                           messages.Text(TMsgKey::msg_sep)};
  std::vector<std::unique_ptr<TOrlimoElement>> copies(static_cast<size_t>(IndexCount));
  for (const TEntryRecord& record : Records) {
    std::unique_ptr<TOrlimoElement> entry(new TOrlimoElement);
    entry->Id = record.Id;
    entry->ElementNumber = record.ElementNumber;
    entry->StructureType = record.StructureType;
    entry->StructureIndex = record.StructureIndex;
    entry->MarkerKind = record.MarkerKind;
    entry->Category = record.Category;
    entry->Tags = record.Tags;
    entry->Name = Texts.Keep(record.Name);
    entry->SepNotRequired = record.SepNotRequired;
    entry->CloseNotRequired = record.CloseNotRequired;
    entry->ParserName = Texts.Keep(record.ParserName);
    entry->Marker = Texts.Keep(record.Marker);
    if (record.LangName) SetLocalTexts(*entry, record, words);
    if (record.IndexSlot >= 0) {
      auto& copy = copies[static_cast<size_t>(record.IndexSlot)];
      copy = TOrlimoElement::CopyOf(*entry);
    }
    ElementDictionary.Append(entry.get());
    entry.release();
  }
  if (Sorted) ElementDictionary.SortMode = smById;
  if (IndexCount == 0) return;
  for (auto& copy : copies) {
    MarkerIndex.Append(copy.get());
    copy.release();
  }
  MarkerIndex.SortMode = smByMarker;
}

// Names and speech of one entry, from the language element that names it.
void TDictionaryLoader::SetLocalTexts(TOrlimoElement& entry, const TEntryRecord& record,
                                      const TPrefixWords& words) {
  const std::string name = LocalName(record.LangName);
  switch (record.MarkerKind) {
    case mkOnly:
    case mkOpen:
      entry.PlainName = Texts.Keep(name);
      // An element whose closing marker may be left out is named without the "open" word.
      SetTexts(Texts, entry, record.StructureType != 0 && !record.CloseNotRequired ? Prefixed(words.Open, name) : name,
               record.Speech, record.BriefSpeech, &entry.PlainName);
      break;
    case mkClose:
      SetTexts(Texts, entry, Prefixed(words.Close, name), record.Speech, record.BriefSpeech);
      break;
    default:  // both separators take the word "sep"
      SetTexts(Texts, entry, Prefixed(words.Sep, name), record.Speech, record.BriefSpeech);
      break;
  }
}

// Longest marker first; among equal lengths the higher id first, so that of two markers of
// one length that both match, the later element of the file wins. MarkerChars: each
// character of those markers, in id order of first appearance.
void TDictionaryLoader::BuildWritingElements() {
  // Markers are short: count them by length, then place them from the highest id down.
  std::vector<uint32_t> countOfLength;
  for (const TEntryRecord& record : Records) {
    const std::string& marker = record.Marker;
    if (marker.size() <= 1) continue;
    if (marker.size() >= countOfLength.size()) countOfLength.resize(marker.size() + 1);
    ++countOfLength[marker.size()];
    for (const char c : marker) MarkerChars.Add(c);
  }
  std::vector<uint32_t> placeOfLength(countOfLength.size());
  uint32_t place = 0;
  for (size_t length = countOfLength.size(); length-- > 2;) {
    placeOfLength[length] = place;
    place += countOfLength[length];
  }
  WritingElements.resize(place);
  // The entries stand in the dictionary in record order.
  for (size_t slot = Records.size(); slot-- > 0;) {
    std::string& marker = Records[slot].Marker;
    if (marker.size() <= 1) continue;
    TR_OrlimoWritingElements& item = WritingElements[placeOfLength[marker.size()]++];
    item.Element = ElementDictionary[static_cast<int>(slot)];
    item.Marker = std::move(marker);
  }
}

}  // namespace

bool LoadElementDictionaryFile(const std::filesystem::path& file, const std::string& language,
                               const std::string& code) {
  ClearElementDictionary();
  pugi::xml_document doc;
  const bool loaded = doc.load_file(file.c_str()) && TDictionaryLoader(language, code).Load(doc);
  NoteDictionaryChanged();
  return loaded;
}

bool LoadElementDictionaryText(std::string_view xml, const std::string& language, const std::string& code) {
  ClearElementDictionary();
  pugi::xml_document doc;
  const bool loaded = doc.load_buffer(xml.data(), xml.size()) && TDictionaryLoader(language, code).Load(doc);
  NoteDictionaryChanged();
  return loaded;
}

}  // namespace orlimo
