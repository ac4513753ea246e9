#include "model/ElementDictionary.h"
// (placeholder, being written)
namespace orlimo {
const TR_OrlimoEl InternalElements[5] = {};
TOrlimoFormula ElementDictionary;
TOrlimoFormula MarkerIndex;
TOrlimoGroups ElementGroups;
TOrlimoWritingElements WritingElements;
TMarkerChars MarkerChars;
void LoadElementDictionary(const std::string&, const std::string&) {}
void LoadElementDictionaryFile(const std::filesystem::path&, const std::string&, const std::string&) {}
void ClearElementDictionary() {}
int32_t TextOpenId() { return -1; }
int32_t TextCloseId() { return -1; }
bool IsNumberPart(const TOrlimoElement&) { return false; }
int32_t TypedCharElementId(char) { return -1; }
}  // namespace orlimo
