#include "config/IniConfig.h"

#include <charconv>
#include <cstdlib>

#include "config/IniFile.h"
#include "errors/Log.h"
#include "text/Strings.h"

namespace orlimo {
namespace {

constexpr struct {
  TAngleKind Kind;
  const char* Name;
} kAngleNames[] = {
    {TAngleKind::AK_Degree, "AK_Degree"},
    {TAngleKind::AK_Radians, "AK_Radians"},
    {TAngleKind::AK_Gradient, "AK_Gradient"},
};

constexpr struct {
  TFontStyle Style;
  const char* Name;
} kStyleNames[] = {
    {fsBold, "fsBold"},
    {fsItalic, "fsItalic"},
    {fsUnderline, "fsUnderline"},
    {fsStrikeOut, "fsStrikeOut"},
};

// Decimal, or hexadecimal written "$FF" or "0xFF" (colours are often kept that way).
std::optional<int> ParseIniInt(std::string_view s) {
  s = text::Trim(s);
  std::string_view digits;
  if (!s.empty() && s.front() == '$')
    digits = s.substr(1);
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    digits = s.substr(2);
  else
    return text::ParseInt(s);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<bool> ParseIniBool(std::string_view s) {
  s = text::Trim(s);
  if (text::EqualsNoCase(s, "True") || s == "1") return true;
  if (text::EqualsNoCase(s, "False") || s == "0") return false;
  return std::nullopt;
}

std::optional<TFontStyles> ParseFontStyles(std::string_view s) {
  s = text::Trim(s);
  if (!s.empty() && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
  TFontStyles styles = 0;
  while (!s.empty()) {
    const size_t comma = s.find(',');
    const std::string_view name = text::Trim(s.substr(0, comma));
    s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
    if (name.empty()) continue;
    bool known = false;
    for (const auto& entry : kStyleNames)
      if (text::EqualsNoCase(name, entry.Name)) {
        styles |= entry.Style;
        known = true;
      }
    if (!known) return std::nullopt;
  }
  return styles;
}

std::string FormatDouble(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::string AngleKindName(TAngleKind kind) {
  for (const auto& entry : kAngleNames)
    if (entry.Kind == kind) return entry.Name;
  return kAngleNames[0].Name;
}

std::string FontStylesText(TFontStyles styles) {
  std::string out;
  for (const auto& entry : kStyleNames)
    if (styles & entry.Style) {
      if (!out.empty()) out += ',';
      out += entry.Name;
    }
  return out;
}

TIniConfig::TIniConfig(std::filesystem::path fileName, std::string section)
    : File(std::move(fileName)), SectionName(std::move(section)) {}

void TIniConfig::Declare(const std::string& name, int& field) {
  Props.push_back({name, [&field] { return std::to_string(field); },
                   [&field](const std::string& v) {
                     const auto parsed = ParseIniInt(v);
                     if (parsed) field = *parsed;
                     return parsed.has_value();
                   }});
}

void TIniConfig::Declare(const std::string& name, bool& field) {
  Props.push_back({name, [&field] { return std::string(field ? "True" : "False"); },
                   [&field](const std::string& v) {
                     const auto parsed = ParseIniBool(v);
                     if (parsed) field = *parsed;
                     return parsed.has_value();
                   }});
}

void TIniConfig::Declare(const std::string& name, double& field) {
  Props.push_back({name, [&field] { return FormatDouble(field); },
                   [&field](const std::string& v) {
                     const std::string_view s = text::Trim(v);
                     double value = 0;
                     const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
                     if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
                     field = value;
                     return true;
                   }});
}

void TIniConfig::Declare(const std::string& name, std::string& field) {
  Props.push_back({name, [&field] { return field; },
                   [&field](const std::string& v) {
                     field = v;
                     return true;
                   }});
}

void TIniConfig::Declare(const std::string& name, TAngleKind& field) {
  Props.push_back({name, [&field] { return AngleKindName(field); },
                   [&field](const std::string& v) {
                     for (const auto& entry : kAngleNames)
                       if (text::EqualsNoCase(text::Trim(v), entry.Name)) {
                         field = entry.Kind;
                         return true;
                       }
                     return false;
                   }});
}

void TIniConfig::DeclareFontStyles(const std::string& name, TFontStyles& field) {
  Props.push_back({name, [&field] { return FontStylesText(field); },
                   [&field](const std::string& v) {
                     const auto parsed = ParseFontStyles(v);
                     if (parsed) field = *parsed;
                     return parsed.has_value();
                   }});
}

void TIniConfig::DeclareObject(const std::string& name, TIniConfig& object) {
  Props.push_back({name, {}, {}, &object});
}

std::string TIniConfig::ValueOf(const std::string& name) const {
  for (const TProperty& p : Props)
    if (p.Name == name && p.Get) return p.Get();
  return {};
}

bool TIniConfig::SetValue(const std::string& name, const std::string& value) {
  for (TProperty& p : Props)
    if (p.Name == name && p.Set) return p.Set(value);
  return false;
}

void TIniConfig::LoadFromIni() {
  LoadFromIni(TIniFile(File));
}

void TIniConfig::LoadFromIni(const TIniFile& ini) {
  Refused.clear();
  LoadSection(ini, SectionName);
}

void TIniConfig::LoadSection(const TIniFile& ini, const std::string& section) {
  for (TProperty& p : Props) {
    if (p.Object) {
      p.Object->Refused.clear();
      p.Object->LoadSection(ini, section + "." + p.Name);
      Refused.insert(Refused.end(), p.Object->Refused.begin(), p.Object->Refused.end());
      continue;
    }
    const std::string value = ini.ReadString(section, p.Name);
    if (value.empty()) continue;  // an empty value keeps the default
    if (!p.Set(value)) {
      Refused.push_back(section == SectionName ? p.Name : section + "." + p.Name);
      WriteLog("TIniConfig", "Value \"" + value + "\" of " + p.Name + " in " + File.string() +
                                 " is not valid; the default is kept");
    }
  }
}

void TIniConfig::SaveSection(TIniFile& ini, const std::string& section) const {
  for (const TProperty& p : Props) {
    if (p.Object)
      p.Object->SaveSection(ini, section + "." + p.Name);
    else
      ini.Write(section, p.Name, p.Get());
  }
}

bool TIniConfig::SaveToIni() const {
  TIniFile ini(File);
  SaveToIni(ini);
  return ini.Save(File);
}

void TIniConfig::SaveToIni(TIniFile& ini) const { SaveSection(ini, SectionName); }

}  // namespace orlimo
