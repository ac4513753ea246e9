#pragma once
// Menu definition and profile files. They are read byte for byte; a file whose declaration
// names the encoding "utf-8" has its texts converted to program text, any other file's texts
// are program text already.
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace orlimo {

class TMenuXmlDocument {
 public:
  bool LoadFile(const std::filesystem::path& fileName);
  bool LoadText(std::string_view text);

  pugi::xml_document& Document() { return Doc; }
  pugi::xml_node Root() const { return Doc.document_element(); }
  bool Utf8() const { return IsUtf8; }
  // A document about to be written gets a UTF-8 declaration unless it has one already.
  void EnsureDeclaration();

  // A caption or shortcut text of the file as program text, and back.
  std::string ProgramText(std::string_view fileText) const;
  std::string FileText(std::string_view programText) const;

 private:
  bool Loaded(const pugi::xml_parse_result& result);

  pugi::xml_document Doc;
  bool IsUtf8 = false;
};

}  // namespace orlimo
