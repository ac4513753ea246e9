// Writing the document format, saving files, and the texts with which the clipboard and
// other windows hand XML to a document. Reading is in DocumentReader.cpp.
#include "model/DocumentFormat.h"

#include <pugixml.hpp>

#include <fstream>
#include <ostream>
#include <span>
#include <system_error>
#include <vector>

#include "platform/FileReplace.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;

// Builds the containers of a sequence of lines under the root: math runs as one node per
// marker, prose as character data with line breaks and title nodes.
class TDocumentWriter {
 public:
  explicit TDocumentWriter(pugi::xml_node root) : Root(root) {}

  void Line(const TOrlimoFormula& line, bool first) {
    if (!first) {
      if (!Current) Start(false);
      Flush();
      Current.append_child(CurrentIsText ? "br" : "newline");
    }
    for (const TOrlimoElement* e : line.Elements()) Element(*e);
    Flush();
  }

  bool Empty() const { return !Root.first_child(); }

 private:
  void Element(const TOrlimoElement& e) {
    if (!Current) Start(IsTextChar(&e) || IsTextClose(&e));
    if (IsTextOpen(&e)) {
      Start(true);
      if (e.TitleLevel >= 1 && e.TitleLevel <= 4) {
        const char name[3] = {'h', static_cast<char>('0' + e.TitleLevel), 0};
        CharData = Current.append_child(name).append_child(pugi::node_pcdata);
      }
    } else if (IsTextClose(&e)) {
      Start(false);
    } else if (IsTextChar(&e)) {
      if (!CurrentIsText) Start(true);
      if (!CharData) CharData = Current.append_child(pugi::node_pcdata);
      Pending += e.Marker;
    } else {
      // A math marker never stands in a text container, where it would be lost: a section
      // left without its closing marker ends here.
      if (CurrentIsText) Start(false);
      WriteMarker(e);
    }
  }

  void WriteMarker(const TOrlimoElement& e) {
    pugi::xml_node node;
    if (e.Id <= 0) {
      const std::string chars = WithoutControls(e.Marker);
      if (chars.empty()) return;
      node = Current.append_child("element");
      node.append_attribute("char").set_value(text::AnsiToUtf8(chars).c_str());
      return;
    }
    node = Current.append_child("element");
    node.append_attribute("id").set_value(e.Id);
    if (e.MarkerKind == mkClose)
      node.append_attribute("close").set_value(e.Id);
    else if (e.MarkerKind == mkSep || e.MarkerKind == mkSep2)
      node.append_attribute("sep").set_value(e.Id);
  }

  // Control characters are never read back, and a strict XML reader refuses most of them.
  static std::string WithoutControls(std::string_view s) {
    std::string out;
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 32) out += c;
    return out;
  }

  void Start(bool text) {
    Flush();
    Current = Root.append_child(text ? "text" : "math");
    CurrentIsText = text;
    CharData = {};
  }

  // Character data is collected per node and converted once: blanks as no-break spaces.
  void Flush() {
    if (CharData && !Pending.empty()) {
      std::string chars = WithoutControls(Pending);
      for (char& c : chars)
        if (c == ' ') c = '\xA0';
      CharData.set_value(text::AnsiToUtf8(chars).c_str());
    }
    Pending.clear();
    CharData = {};
  }

  pugi::xml_node Root;
  pugi::xml_node Current;
  bool CurrentIsText = false;
  pugi::xml_node CharData;  // receives the rest of the line's prose
  std::string Pending;
};

struct TStringWriter : pugi::xml_writer {
  explicit TStringWriter(std::string& out) : Out(out) {}
  void write(const void* data, size_t size) override { Out.append(static_cast<const char*>(data), size); }
  std::string& Out;
};

// The document XML of the lines; false (nothing built) when they give no container.
bool BuildXml(std::span<const TOrlimoFormula* const> lines, pugi::xml_document& xml) {
  pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  TDocumentWriter writer(xml.append_child("orlimo"));
  for (size_t i = 0; i < lines.size(); ++i) writer.Line(*lines[i], i == 0);
  return !writer.Empty();
}

std::string LinesToXml(std::span<const TOrlimoFormula* const> lines) {
  std::string out;
  pugi::xml_document xml;
  if (BuildXml(lines, xml)) {
    TStringWriter writer(out);
    xml.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  }
  return out;
}

std::vector<const TOrlimoFormula*> AllLines(const TOrlimoFormulaList& list) {
  std::vector<const TOrlimoFormula*> lines;
  lines.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Lines(i));
  return lines;
}

// Prose for the wrapper: blanks as no-break spaces, references, line breaks as <br/>.
// A zero byte would end the XML text early; control characters are dropped when read.
std::string ProseXml(std::string_view line) {
  std::string chars;
  chars.reserve(line.size());
  for (char c : line) {
    if (c == 0) continue;
    chars += c == ' ' ? '\xA0' : c;
  }
  return XmlEncodeAnsi(chars);
}

// Lines as a text list gives them: a break after the last line starts no further line, and
// an empty text has none.
std::vector<std::string_view> ListLines(std::string_view text) {
  std::vector<std::string_view> lines = text::SplitLines(text);
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Special paste: a line longer than the width breaks after the last blank within the width
// (the blank stays on the first part), or hard at the width when there is none.
void BreakLine(std::string_view line, size_t width, std::vector<std::string_view>& out) {
  while (line.size() > width) {
    const size_t blank = line.substr(0, width).rfind(' ');
    const size_t cut = blank == std::string_view::npos ? width : blank + 1;
    out.push_back(line.substr(0, cut));
    line.remove_prefix(cut);
  }
  out.push_back(line);
}

}  // namespace

void TOrlimoFormulaList::SaveToStream(std::ostream& stream) const {
  const std::string xml = SaveToString();
  stream.write(xml.data(), static_cast<std::streamsize>(xml.size()));
}

std::string TOrlimoFormulaList::SaveToString() const { return LinesToXml(AllLines(*this)); }

bool TOrlimoFormulaList::SaveToFile(const std::filesystem::path& fileName) const {
  return ReplaceFileContents(fileName, SaveToString());
}

std::string XmlEncodeAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char32_t code;
    if ((b >= 130 && b <= 140) || (b >= 145 && b <= 156) || b == 159)
      code = text::UnicodeOfAnsi(b);
    else if (b >= 128 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
      code = b;
    else {
      out += c;
      continue;
    }
    out += "&#";
    out += std::to_string(static_cast<unsigned>(code));
    out += ';';
  }
  return out;
}

std::string WrapAsTextSection(std::string_view xmlText) {
  std::string out = R"(<?xml version="1.0" encoding="iso-8859-1"?><Orlimo> <Text>)";
  out += xmlText;
  out += "</Text></Orlimo>";
  return out;
}

std::string PlainTextToClipboardXml(std::string_view plainText, int wrapWidth, int maxLineWidth) {
  std::vector<std::string_view> lines;
  for (std::string_view line : ListLines(plainText)) {
    if (wrapWidth > 0)
      BreakLine(line, static_cast<size_t>(wrapWidth), lines);
    else
      lines.push_back(line);
  }
  std::string body;
  for (std::string_view line : lines) {
    // The editor cannot show a line this long.
    const bool tooLong = maxLineWidth > 0 && line.size() >= static_cast<size_t>(maxLineWidth);
    body += tooLong ? std::string("...") : ProseXml(line);
    body += "<br/>";
  }
  return WrapAsTextSection(body);
}

std::string FormulaPasteXml(const TOrlimoFormulaList& document, int line, int column, const TOrlimoFormula& formula) {
  const TOrlimoFormula* caretLine = document.Lines(line);
  const int index = caretLine ? caretLine->IndexAtPos(column) : -1;
  const TOrlimoElement* atCaret = index > 0 ? caretLine->GetElement(index) : nullptr;
  if (IsTextChar(atCaret) || IsTextClose(atCaret)) {
    const std::string text = formula.GetText(0);
    const std::vector<std::string_view> parts = ListLines(text);
    std::string body;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) body += "<br/>";
      body += ProseXml(parts[i]);
    }
    return WrapAsTextSection(body);
  }
  const TOrlimoFormula* lines[] = {&formula};
  return LinesToXml(lines);
}

}  // namespace orlimo
