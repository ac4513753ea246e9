#include "model/OrlimoElement.h"

namespace orlimo {

TOrlimoElement::~TOrlimoElement() {
  if (OnDestroy) OnDestroy(this);
}

void TOrlimoElement::Assign(const TOrlimoElement& s) {
  TitleLevel = s.TitleLevel;
  Id = s.Id;
  ElementNumber = s.ElementNumber;
  StructureType = s.StructureType;
  StructureIndex = s.StructureIndex;
  MarkerKind = s.MarkerKind;
  Category = s.Category;
  Tags = s.Tags;
  Name = s.Name;
  SepNotRequired = s.SepNotRequired;
  CloseNotRequired = s.CloseNotRequired;
  ParserName = s.ParserName;
  Marker = s.Marker;
  DisplayName = s.DisplayName;
  PlainName = s.PlainName;
  SpeechText = s.SpeechText;
  BriefSpeechText = s.BriefSpeechText;
  NestingLevel = s.NestingLevel;
}

}  // namespace orlimo
