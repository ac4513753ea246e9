#include "support/DocumentSupport.h"

#include <pugixml.hpp>

#include <sstream>

#include "model/ElementDictionary.h"
#include "support/ModelSupport.h"

namespace orlimo::test {

std::unique_ptr<TOrlimoFormulaList> BuildDocument(const std::vector<std::string>& lines) {
  auto document = std::make_unique<TOrlimoFormulaList>();
  bool inText = false;
  for (const std::string& text : lines) {
    TOrlimoFormula* line = document->AddLine();
    for (char c : text) {
      if (c == '"') {
        line->AddElement(inText ? TextCloseId() : TextOpenId());
        inText = !inText;
      } else {
        line->AddChar(c, inText);
      }
    }
  }
  return document;
}

std::string Render(const TOrlimoFormula& line) {
  std::string out;
  for (const TOrlimoElement* e : line.Elements()) {
    if (IsTextOpen(e)) {
      out += '"';
      if (e->TitleLevel != 0) out += "#" + std::to_string(e->TitleLevel);
    } else if (IsTextClose(e)) {
      out += '"';
    } else if (IsTextChar(e)) {
      out += e->Marker;
    } else {
      out += "[" + e->Marker + "]";
    }
  }
  return out;
}

std::vector<std::string> Render(const TOrlimoFormulaList& document) {
  std::vector<std::string> lines;
  for (int i = 0; i < document.Count(); ++i) lines.push_back(Render(*document.Lines(i)));
  return lines;
}

::testing::AssertionResult SameDocument(const TOrlimoFormulaList& expected, const TOrlimoFormulaList& actual) {
  if (Render(expected) != Render(actual)) {
    auto failure = ::testing::AssertionFailure() << "lines differ:";
    for (const std::string& line : Render(expected)) failure << "\n  expected |" << line << "|";
    for (const std::string& line : Render(actual)) failure << "\n  actual   |" << line << "|";
    return failure;
  }
  for (int i = 0; i < expected.Count(); ++i)
    if (IdsOf(*expected.Lines(i)) != IdsOf(*actual.Lines(i)))
      return ::testing::AssertionFailure() << "ids of line " << i << " differ";
  return ::testing::AssertionSuccess();
}

std::string Compact(std::string_view xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
    return "(not XML) " + std::string(xml);
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace orlimo::test
