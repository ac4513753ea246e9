#include "app/ScriptMenuFile.h"

#include <sstream>
#include <system_error>

#include "config/MenuXml.h"
#include "platform/FileReplace.h"
#include "platform/ProgramPaths.h"

namespace orlimo {

namespace {

constexpr const char* MenuFileName = "Script/ScriptMenu.xml";

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path ScriptFolder() { return ProgramFile("Script\\"); }

std::filesystem::path ScriptMenuFileToWrite() { return WritableProgramFile(MenuFileName, TUserFolder::Config); }

std::filesystem::path ScriptMenuFileToRead() {
  const std::filesystem::path own = ScriptMenuFileToWrite();
  return IsFile(own) ? own : ProgramFile("Script\\ScriptMenu.xml");
}

std::vector<TScriptEntry> ReadScriptMenu(const std::filesystem::path& file) {
  std::vector<TScriptEntry> entries;
  TMenuXmlDocument xml;
  if (!IsFile(file) || !xml.LoadFile(file)) return entries;
  for (pugi::xml_node item : xml.Root().children("Item")) {
    TScriptEntry entry;
    entry.FileName = xml.ProgramText(item.child_value("FileName"));
    if (entry.FileName.empty() || !IsFile(ScriptFolder() / (entry.FileName + ".py"))) continue;
    entry.Name = xml.ProgramText(item.attribute("Name").value());
    entry.Caption = xml.ProgramText(item.attribute("Caption").value());
    entry.ShortCut = TextToShortCutEx(xml.ProgramText(item.child_value("ShortCut")));
    entry.PreviousShortCut = entry.ShortCut;
    entry.Selected = true;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool WriteScriptMenu(const std::filesystem::path& file, const std::vector<TScriptEntry>& entries) {
  TMenuXmlDocument xml;
  xml.EnsureDeclaration();
  pugi::xml_node root = xml.Document().append_child("XmlMenu");
  int number = 0;
  for (const TScriptEntry& entry : entries) {
    if (!entry.Selected) continue;
    pugi::xml_node item = root.append_child("Item");
    item.append_attribute("Name") = xml.FileText(entry.Name).c_str();
    item.append_attribute("Caption") = xml.FileText(entry.Caption).c_str();
    item.append_child("Command").text() = std::to_string(number++).c_str();
    item.append_child("FileName").text() = xml.FileText(entry.FileName).c_str();
    item.append_child("ShortCut").text() =
        xml.FileText(ShortCutExToText(entry.ShortCut, TShortCutForm::Stored)).c_str();
    item.append_child("OnClick").text() = "ExecuteScript";
  }
  std::ostringstream out;
  xml.Document().save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return ReplaceFileContents(file, out.str());
}

}  // namespace orlimo
