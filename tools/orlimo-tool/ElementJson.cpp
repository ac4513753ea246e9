/*
 * Turns one dictionary element or one group into a single JSON object line through TJsonLine. Each
 * program text is first converted from Windows-1252 to UTF-8, because the JSON writer only takes
 * UTF-8.
 */
#include "ElementJson.h"

#include "Json.h"
#include "model/ElementDictionary.h"
#include "model/OrlimoElement.h"
#include "text/Cp1252.h"

namespace orlimo::tool {

using text::AnsiToUtf8;

// The TJsonLine temporary writes "}" and the line break when it is destroyed at the end of this
// statement. The members appear in exactly the order they are chained.
void WriteElementJson(std::ostream& out, const TOrlimoElement& e) {
  TJsonLine(out)
      .Int("Id", e.Id)
      .Int("ElementNumber", e.ElementNumber)
      .Int("StructureType", e.StructureType)
      .Int("StructureIndex", e.StructureIndex)
      .Int("MarkerKind", e.MarkerKind)
      .Int("Category", e.Category)
      .Int("Tags", e.Tags)
      .String("Name", AnsiToUtf8(e.Name))
      .Bool("SepNotRequired", e.SepNotRequired)
      .Bool("CloseNotRequired", e.CloseNotRequired)
      .String("Marker", AnsiToUtf8(e.Marker))
      .String("DisplayName", AnsiToUtf8(e.DisplayName))
      .String("PlainName", AnsiToUtf8(e.PlainName))
      .String("SpeechText", AnsiToUtf8(e.SpeechText))
      .String("BriefSpeechText", AnsiToUtf8(e.BriefSpeechText));
}

// Elements is written as a JSON array, so a group without ids gives "Elements":[].
void WriteGroupJson(std::ostream& out, const TOrlimoGroup& group) {
  TJsonLine(out)
      .Int("Id", group.Id)
      .String("Name", AnsiToUtf8(group.Name))
      .String("DisplayName", AnsiToUtf8(group.DisplayName))
      .IntArray("Elements", group.Elements);
}

}  // namespace orlimo::tool
