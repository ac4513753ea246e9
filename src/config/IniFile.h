#pragma once
// An INI file read and written as Windows does: section and key names without regard to
// case, values trimmed, a value in double quotes loses them, ";" at line start comments.
// Writing keeps the file's other sections, keys and comments.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlimo {

class TIniFile {
 public:
  TIniFile() = default;
  // Reads the file; a missing or unreadable file gives an empty INI (see Loaded()).
  explicit TIniFile(const std::filesystem::path& file);

  bool Loaded() const { return IsLoaded; }
  void Parse(std::string_view content);

  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;
  void Write(std::string_view section, std::string_view key, std::string_view value);
  std::vector<std::string> Keys(std::string_view section) const;

  std::string ToString() const;
  // Writes the whole file through a temporary file in the same folder; false on failure.
  bool Save(const std::filesystem::path& file) const;

 private:
  struct Line {
    std::string Raw;      // the line as read (comments, blank lines, section headers)
    std::string Key;      // empty for lines that are not key=value
    std::string Value;
  };
  struct Section {
    std::string Name;
    std::vector<Line> Lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> Sections;  // the first one, with an empty name, holds lines before any header
  bool IsLoaded = false;
  bool CrLf = false;  // line ends are kept as the file had them
};

}  // namespace orlimo
