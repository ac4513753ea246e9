#include "config/IniFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/FileReplace.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace fs = std::filesystem;

namespace orlimo {
namespace {

std::string Unquote(std::string_view value) {
  value = text::Trim(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Values that would lose blanks or quotes on the way back in are written in quotes.
std::string QuoteIfNeeded(std::string_view value) {
  if (value.empty()) return {};
  const bool edgeBlank = text::Trim(value).size() != value.size();
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (edgeBlank || quoted) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

}  // namespace

TIniFile::TIniFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Parse({});
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  Parse(content.str());
  IsLoaded = true;
}

void TIniFile::Parse(std::string_view content) {
  Sections.clear();
  Sections.push_back({});
  std::string converted;
  // A file saved as UTF-8 with a byte-order mark is read as UTF-8; all others as 8-bit.
  if (content.substr(0, 3) == "\xEF\xBB\xBF") {
    converted = text::Utf8ToAnsi(content.substr(3));
    content = converted;
  }
  CrLf = content.find("\r\n") != std::string_view::npos;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view raw = content.substr(start, end - start);
    start = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string_view trimmed = text::Trim(raw);
    Line line{std::string(raw), {}, {}};
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      std::string name(text::Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      Sections.push_back({std::move(name), {std::move(line)}});
      continue;
    }
    if (!trimmed.empty() && trimmed.front() != ';') {
      const size_t eq = trimmed.find('=');
      if (eq != std::string_view::npos && eq > 0) {
        line.Key = std::string(text::Trim(trimmed.substr(0, eq)));
        line.Value = Unquote(trimmed.substr(eq + 1));
      }
    }
    Sections.back().Lines.push_back(std::move(line));
  }
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
  for (size_t i = 1; i < Sections.size(); ++i)
    if (text::EqualsNoCase(Sections[i].Name, name)) return &Sections[i];
  return nullptr;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  return const_cast<TIniFile*>(this)->FindSection(name);
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const Line& line : s->Lines)
    if (!line.Key.empty() && text::EqualsNoCase(line.Key, key)) return line.Value;
  return std::nullopt;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  auto value = Read(section, key);
  return value ? *value : std::string(fallback);
}

std::vector<std::string> TIniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Line& line : s->Lines)
      if (!line.Key.empty()) keys.push_back(line.Key);
  return keys;
}

void TIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (!s) {
    if (!Sections.back().Lines.empty() && !text::Trim(Sections.back().Lines.back().Raw).empty())
      Sections.back().Lines.push_back({});
    Sections.push_back({std::string(section), {{"[" + std::string(section) + "]", {}, {}}}});
    s = &Sections.back();
  }
  const std::string raw = std::string(key) + "=" + QuoteIfNeeded(value);
  for (Line& line : s->Lines) {
    if (!line.Key.empty() && text::EqualsNoCase(line.Key, key)) {
      line.Raw = std::string(line.Key) + "=" + QuoteIfNeeded(value);
      line.Value = std::string(value);
      return;
    }
  }
  // A new key goes after the section's last non-blank line.
  auto pos = s->Lines.end();
  while (pos != s->Lines.begin() && text::Trim(std::prev(pos)->Raw).empty()) --pos;
  s->Lines.insert(pos, Line{raw, std::string(key), std::string(value)});
}

std::string TIniFile::ToString() const {
  const char* eol = CrLf ? "\r\n" : "\n";
  std::string out;
  for (const Section& s : Sections)
    for (const Line& line : s.Lines) {
      out += line.Raw;
      out += eol;
    }
  return out;
}

bool TIniFile::Save(const fs::path& file) const { return ReplaceFileContents(file, ToString()); }

}  // namespace orlimo
