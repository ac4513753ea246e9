#pragma once
// The JSON form of dictionary entries and groups, shared by the commands that list them.
#include <iosfwd>

namespace orlimo {
class TOrlimoElement;
class TOrlimoGroup;
}  // namespace orlimo

namespace orlimo::tool {

// One line: Id, ElementNumber, StructureType, StructureIndex, MarkerKind, Category, Tags,
// Name, SepNotRequired, CloseNotRequired, Marker, DisplayName, PlainName, SpeechText,
// BriefSpeechText, in that order; texts in UTF-8.
void WriteElementJson(std::ostream& out, const TOrlimoElement& element);

// One line: Id, Name, DisplayName, Elements (the opening ids in load order).
void WriteGroupJson(std::ostream& out, const TOrlimoGroup& group);

}  // namespace orlimo::tool
