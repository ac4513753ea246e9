#include "model/ElementDictionary.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "platform/ProgramPaths.h"
#include "text/Strings.h"

namespace orlimo {

const TR_OrlimoEl InternalElements[5] = {
    {ids::InvisibleTimes, "invisible time", "times", catMath, 0, 2},
    {ids::Number, "", "", catSymbol, 0, 0},
    {ids::Null, "null", "null", catSymbol, 0, 0},
    {ids::InternalParen, "intPar", "intPar", catMath, 1, 3},
    {ids::TextData, "txtData", "text", catText, 0, 0},
};

// Created in this order and freed in the reverse one: the writing elements point into the
// dictionary, so they go before it.
TOrlimoFormula ElementDictionary;
TOrlimoFormula MarkerIndex;
TOrlimoGroups ElementGroups;
TOrlimoWritingElements WritingElements;
TMarkerChars MarkerChars;

int TOrlimoGroup::ElementId(int index) const {
  return (index >= 0 && index < Count()) ? Elements[static_cast<size_t>(index)] : -1;
}

TOrlimoGroup& TOrlimoGroups::Add(int id, std::string name) {
  TOrlimoGroup& group = Items.emplace_back();
  group.Id = id;
  group.Name = std::move(name);
  return group;
}

TOrlimoGroup& TOrlimoGroups::FindGroupById(int id) {
  for (TOrlimoGroup& group : Items)
    if (group.Id == id) return group;
  throw ELoadOrlimoCode();
}

const TOrlimoGroup& TOrlimoGroups::FindGroupById(int id) const {
  return const_cast<TOrlimoGroups*>(this)->FindGroupById(id);
}

void TMarkerChars::Add(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (Present[b]) return;
  Present[b] = true;
  PresentNoCase[static_cast<unsigned char>(text::ToLowerAnsi(c))] = true;
  Ordered.push_back(c);
}

bool TMarkerChars::Contains(char c) const {
  return PresentNoCase[static_cast<unsigned char>(text::ToLowerAnsi(c))];
}

void TMarkerChars::Clear() {
  Ordered.clear();
  std::fill(std::begin(Present), std::end(Present), false);
  std::fill(std::begin(PresentNoCase), std::end(PresentNoCase), false);
}

namespace {
std::atomic<uint64_t> Generation{0};
}  // namespace

uint64_t DictionaryGeneration() { return Generation.load(std::memory_order_acquire); }
void NoteDictionaryChanged() { Generation.fetch_add(1, std::memory_order_acq_rel); }

void ClearElementDictionary() {
  NoteDictionaryChanged();
  WritingElements.clear();  // points into the dictionary
  MarkerChars.Clear();
  MarkerIndex.Clear();
  MarkerIndex.SortMode = smUnsorted;
  ElementDictionary.Clear();
  ElementDictionary.SortMode = smUnsorted;
  ElementGroups.Clear();
}

bool LoadElementDictionary(const std::string& language, const std::string& code) {
  return LoadElementDictionaryFile(ProgramFile("OrlimoCode.xml"), language, code);
}

const TOrlimoElement* DictionaryEntry(int32_t id) {
  return ElementDictionary.GetElement(ElementDictionary.IndexOfId(id));
}

int32_t TextOpenId() {
  // Looked up each time rather than cached: tests and tools may build a dictionary by hand.
  const TOrlimoElement* entry = ElementDictionary[ElementDictionary.IndexOfName("text")];
  return entry ? entry->Id : -1;
}

int32_t TextCloseId() {
  const int32_t open = TextOpenId();
  return open > 0 ? MakeElementId(open, mkClose) : open;
}

bool IsNumberPart(const TOrlimoElement& element) {
  if (element.Id == ids::Number) return true;
  // Compared as views: lengths first, the parser asks this of every element it passes.
  const std::string_view name = element.Name;
  if (name.size() == 1) return name[0] >= '0' && name[0] <= '9';
  return name == std::string_view("comma marking thousands") || name == std::string_view("decimal point");
}

int32_t TypedCharElementId(char ch) {
  switch (ch) {
    case '*': return ids::Times;
    case '/': return ids::Divide;
    default: return -1;
  }
}

}  // namespace orlimo
