#include "config/MenuXml.h"

#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {

namespace {
// The bytes stay as they are: which encoding they are in is the declaration's business.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration;
}  // namespace

bool TMenuXmlDocument::LoadFile(const std::filesystem::path& fileName) {
  return Loaded(Doc.load_file(fileName.c_str(), ParseOptions, pugi::encoding_utf8));
}

bool TMenuXmlDocument::LoadText(std::string_view text) {
  return Loaded(Doc.load_buffer(text.data(), text.size(), ParseOptions, pugi::encoding_utf8));
}

bool TMenuXmlDocument::Loaded(const pugi::xml_parse_result& result) {
  IsUtf8 = false;
  if (!result) {
    Doc.reset();
    return false;
  }
  for (pugi::xml_node node = Doc.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_declaration)
      IsUtf8 = text::EqualsNoCase(node.attribute("encoding").value(), "utf-8");
  return true;
}

void TMenuXmlDocument::EnsureDeclaration() {
  for (pugi::xml_node node = Doc.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_declaration) return;
  pugi::xml_node declaration = Doc.prepend_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  IsUtf8 = true;
}

std::string TMenuXmlDocument::ProgramText(std::string_view fileText) const {
  return IsUtf8 ? text::Utf8ToAnsi(fileText) : std::string(fileText);
}

std::string TMenuXmlDocument::FileText(std::string_view programText) const {
  return IsUtf8 ? text::AnsiToUtf8(programText) : std::string(programText);
}

}  // namespace orlimo
