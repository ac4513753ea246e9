#pragma once
// Persistence base of the settings and message objects: each declared property is one key of
// one INI section, read at construction and written on request, in declaration order.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlimo {

class TIniFile;

enum class TAngleKind { AK_Degree, AK_Radians, AK_Gradient };

// Font style set: bits of fsBold, fsItalic, fsUnderline, fsStrikeOut.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TIniConfig {
 public:
  TIniConfig(std::filesystem::path fileName, std::string section);
  virtual ~TIniConfig() = default;
  TIniConfig(const TIniConfig&) = delete;
  TIniConfig& operator=(const TIniConfig&) = delete;

  // Reads every declared property whose key has a non-empty value. A value that does not
  // convert to the property's type keeps the current value and writes one line to the log.
  void LoadFromIni();
  // The same from an INI read already (its file name aside, which the log names).
  void LoadFromIni(const TIniFile& ini);
  // The properties whose values the last load refused (each also logged), in declaration order.
  const std::vector<std::string>& RefusedValues() const { return Refused; }
  // Writes every declared property, keeping the file's other sections and keys.
  // False when the file could not be written.
  bool SaveToIni() const;
  // The same into an INI held in memory.
  void SaveToIni(TIniFile& ini) const;

  const std::filesystem::path& FileName() const { return File; }
  const std::string& Section() const { return SectionName; }

  // The declared properties, for listing and tests.
  struct TProperty {
    std::string Name;
    std::function<std::string()> Get;
    std::function<bool(const std::string&)> Set;  // false: not convertible
    TIniConfig* Object = nullptr;                  // set for an object property
  };
  const std::vector<TProperty>& Properties() const { return Props; }
  // The value of a declared property in its INI form; empty for an unknown name.
  std::string ValueOf(const std::string& name) const;
  // Assigns a declared property from its INI form; false for an unknown name or a bad value.
  bool SetValue(const std::string& name, const std::string& value);

 protected:
  void Declare(const std::string& name, int& field);
  void Declare(const std::string& name, bool& field);
  void Declare(const std::string& name, double& field);
  void Declare(const std::string& name, std::string& field);
  void Declare(const std::string& name, TAngleKind& field);
  void DeclareFontStyles(const std::string& name, TFontStyles& field);
  // A property that is itself an object, kept in the section Section + "." + name.
  void DeclareObject(const std::string& name, TIniConfig& object);

 private:
  void LoadSection(const TIniFile& ini, const std::string& section);
  void SaveSection(TIniFile& ini, const std::string& section) const;

  std::filesystem::path File;
  std::string SectionName;
  std::vector<TProperty> Props;
  std::vector<std::string> Refused;
};

// Value forms shared with the code that shows settings.
std::string AngleKindName(TAngleKind kind);
std::string FontStylesText(TFontStyles styles);

}  // namespace orlimo
