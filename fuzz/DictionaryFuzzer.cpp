// Any bytes as the element dictionary: loading never crashes, a dictionary read whole keeps
// its look-ups sound, and typing and loading a document with it never crash either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "model/ElementDictionary.h"

namespace orlimo::fuzz {
namespace {

void CheckLookups() {
  for (const TOrlimoElement* entry : ElementDictionary.Elements()) {
    Check(entry != nullptr, "the dictionary holds no empty slot");
    const TOrlimoElement* found = DictionaryEntry(entry->Id);
    Check(found != nullptr && found->Id == entry->Id, "every entry is found by its id");
  }
  for (const TOrlimoElement* entry : MarkerIndex.Elements()) {
    if (entry->Marker.empty()) continue;  // found by no marker
    const TOrlimoElement* found = MarkerIndex[MarkerIndex.IndexOfMarker(entry->Marker)];
    Check(found != nullptr && found->Marker == entry->Marker, "every marker is found in the marker index");
  }
  size_t previous = SIZE_MAX;
  for (const TR_OrlimoWritingElements& item : WritingElements) {
    Check(item.Element != nullptr, "a writing element points into the dictionary");
    Check(item.Marker.size() > 1, "writing elements have markers of more than one character");
    Check(item.Marker.size() <= previous, "writing elements come longest first");
    previous = item.Marker.size();
    for (char c : item.Marker) Check(MarkerChars.Contains(c), "every character of a long marker is known");
  }
}

// What the editor does with a dictionary first: typing, inserting elements, a document.
void UseDictionary(std::string_view bytes) {
  TOrlimoFormulaList document;
  TOrlimoFormula& line = *document.AddLine();
  const std::string_view typed = bytes.substr(0, 48);
  for (char c : typed) line.AddChar(c, false);
  if (TextOpenId() > 0) {
    line.AddElement(TextOpenId());
    for (char c : typed) line.AddChar(c, true);
  }
  for (const TOrlimoElement* entry : ElementDictionary.Elements()) {
    line.AddElement(entry->Id);
    if (line.Count() > 400) break;
  }
  line.ComputeLevels();
  (void)line.GetText(0);
  TOrlimoFormulaList reloaded;
  reloaded.LoadFromString(document.SaveToString());
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  fuzz::SilenceLog();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The shipped files and the test fixtures use the code "en" or "t"; both are tried.
  for (const char* code : {"t", "en"}) {
    if (LoadElementDictionaryText(bytes, "en", code)) fuzz::CheckLookups();
    fuzz::UseDictionary(bytes);
  }
  ClearElementDictionary();
  return 0;
}
