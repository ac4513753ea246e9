// Reading the document format (and the older flat format) into a list of lines.
// Loading never throws and never trusts the file: whatever could be read stays, the rest is
// dropped, and a file cut short gives exactly what stood before the cut.
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {
namespace {

// A foreign file may hold one endless run; lines never grow past this many elements.
constexpr int kMaxLineElements = 500;

// Whether a node or attribute name is the given lower-case name, without regard to case.
// Compared in place, without measuring the name first: most of a file is such names.
bool NameIs(const char* name, std::string_view lower) {
  for (const char want : lower) {
    const char c = *name++;
    if (c != want && !(c >= 'A' && c <= 'Z' && c - 'A' + 'a' == want)) return false;
  }
  return *name == 0;
}

bool NameIs(pugi::xml_node node, std::string_view lower) { return NameIs(node.name(), lower); }

// The level of a title node h1..h4 (any case), 0 for any other node.
int TitleNodeLevel(pugi::xml_node node) {
  const char* name = node.name();
  if ((name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '4' && name[2] == 0) return name[1] - '0';
  return 0;
}

pugi::xml_attribute AttributeNoCase(pugi::xml_node node, std::string_view lower) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (NameIs(a.name(), lower)) return a;
  return {};
}

// Length of an incomplete UTF-8 sequence at the end of s (0 when the end is complete).
size_t CutUtf8Tail(std::string_view s) {
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // continuation byte: look further back
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

// One character or entity reference at s[pos] == '&'. Returns the code point and moves pos
// past the ';', or returns 0 (pos unchanged) when it is not a reference.
char32_t ParseReference(std::string_view s, size_t& pos) {
  const size_t semi = s.find(';', pos + 1);
  if (semi == std::string_view::npos || semi - pos > 12) return 0;
  const std::string_view body = s.substr(pos + 1, semi - pos - 1);
  char32_t cp = 0;
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
      if (cp > 0x10FFFF) return 0;
    }
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  } else if (body == "lt") {
    cp = '<';
  } else if (body == "gt") {
    cp = '>';
  } else if (body == "amp") {
    cp = '&';
  } else if (body == "apos") {
    cp = '\'';
  } else if (body == "quot") {
    cp = '"';
  } else {
    return 0;
  }
  pos = semi + 1;
  return cp;
}

// Raw XML text (references not yet resolved) to 8-bit program text. A UTF-8 document is
// converted; any other takes its bytes as they are, and there a reference below 256 is
// that byte, so every byte survives the text-section wrapper. `cut`: the text ended with
// the file, so a reference or character sequence broken off at its end is dropped.
std::string DecodeXmlText(std::string_view raw, bool utf8, bool cut) {
  if (cut) {
    const size_t amp = raw.rfind('&');
    if (amp != std::string_view::npos && raw.find(';', amp) == std::string_view::npos) raw = raw.substr(0, amp);
    if (utf8) raw.remove_suffix(CutUtf8Tail(raw));
  }
  std::string out;
  out.reserve(raw.size());
  size_t runStart = 0;
  auto flushRun = [&](size_t end) {
    const std::string_view run = raw.substr(runStart, end - runStart);
    out += utf8 ? text::Utf8ToAnsi(run) : std::string(run);
  };
  size_t pos = 0;
  while ((pos = raw.find('&', pos)) != std::string_view::npos) {
    const size_t at = pos;
    const char32_t cp = ParseReference(raw, pos);
    if (cp == 0) {
      ++pos;  // a lone '&' stays as it is
      continue;
    }
    flushRun(at);
    runStart = pos;
    char byte = '?';
    if (!utf8 && cp < 256)
      byte = static_cast<char>(cp);
    else if (!text::AnsiOfUnicode(cp, byte))
      byte = '?';
    out += byte;
  }
  flushRun(raw.size());
  return out;
}

// The id of an element node, 0 when it has none or it is no number. An id as this program
// writes it (plain digits) is read in place; anything else goes to the general parser. (A
// plain int: an optional read back right after it is written stalls the processor.)
int ReadId(const char* text) {
  int value = 0;
  const char* end = text;
  for (; *end >= '0' && *end <= '9' && end - text < 9; ++end) value = value * 10 + (*end - '0');
  if (*end == 0 && end != text) return value;
  return text::ParseInt(text).value_or(0);
}

class TDocumentReader {
 public:
  TDocumentReader(TOrlimoFormulaList& document, bool utf8, pugi::xml_node cutNode)
      : Document(document), Utf8(utf8), CutNode(cutNode),
        TextOpen(TextOpenId() > 0 ? DictionaryEntry(TextOpenId()) : nullptr),
        TextClose(TextOpen ? DictionaryEntry(TextCloseId()) : nullptr) {}

  void ReadOrlimo(pugi::xml_node root) {
    Begin();
    for (pugi::xml_node child : root.children()) {
      if (NameIs(child, "math"))
        ReadMath(child);
      else if (NameIs(child, "text"))
        ReadText(child);
    }
    EndLine();
  }

  // The old flat format: one Formula per line, names exact, bytes taken as they are.
  void ReadLegacy(pugi::xml_node root) {
    for (pugi::xml_node formula : root.children("Formula")) {
      NewLine();
      for (pugi::xml_node element : formula.children("Element")) {
        const auto id = text::ParseInt(element.attribute("id").value());
        if (id && *id > 0)
          AddMathId(*id);
        else
          TypeMath(Decode(element.attribute("char").value(), false));
      }
    }
  }

  // What both ways of walking a file do with what they find.
  void Begin() {
    Document.Clear();
    Current = nullptr;
    NewLine();
  }

  // Lines of a document tend to be alike: each new line gets room for as many elements as the
  // line before it holds.
  void NewLine() {
    EndLine();
    const int before = Current ? Current->Count() : 0;
    Current = Document.AddLine();
    Current->Reserve(before);
  }

  // A math blank at the end of a line carries nothing. Dropped when the line is done, while
  // its elements are still at hand.
  void EndLine() {
    if (!Current) return;
    while (!Current->Empty() && Current->GetElement(Current->Count() - 1)->Id == SpaceId)
      Current->DeleteElement(Current->Count() - 1);
  }

  std::string Decode(const char* raw, bool cut) const { return DecodeXmlText(raw, Utf8, cut); }
  std::string Decode(std::string_view raw) const { return DecodeXmlText(raw, Utf8, false); }

  void AddMathId(int32_t id) {
    TOrlimoFormula& line = Room();
    if (const TOrlimoElement* entry = MathEntry(id)) line.AppendCopy(*entry);
  }

  void TypeMath(std::string_view chars) {
    for (char c : chars) {
      if (static_cast<unsigned char>(c) < 32) continue;  // control characters have no place in a line
      TOrlimoFormula& line = Room();
      DropTextMarker(line, line.AppendCopy(CharElement(c, false)));
    }
  }

  void AddTextMarker(bool open) {
    if (!TextOpen) return;  // a dictionary without text sections: the prose stays unmarked
    TOrlimoFormula& line = Room();
    if (const TOrlimoElement* entry = open ? TextOpen : TextClose) line.AppendCopy(*entry);
  }

  void AddTextChars(std::string_view chars) {
    for (char c : chars) {
      if (static_cast<unsigned char>(c) < 32) continue;
      if (c == '\xA0') c = ' ';  // blanks are written as no-break spaces
      Room().AppendCopy(CharElement(c, true));
    }
  }

  // A title node: the section that holds it becomes a title of that level. A title that
  // continues the title of the line above stays one section; anything else starts a fresh
  // section unless one was just opened.
  void StartTitle(int level) {
    const int last = Document.Count() - 1;
    std::optional<int> above;
    if (const TOrlimoFormula* line = Document.Lines(last - 1); line && !line->Empty()) {
      if (!IsTextClose(line->GetElement(line->Count() - 1))) above = Document.GetTitleLevel(last - 1, line->Count() - 1);
    }
    const TOrlimoFormula& current = Last();
    const bool justOpened = !current.Empty() && IsTextOpen(current.GetElement(current.Count() - 1));
    if (!justOpened && above != level) {
      AddTextMarker(false);
      AddTextMarker(true);
    }
    Document.SetTitleLevel(Document.Count() - 1, Last().Count() - 1, level);
  }

 private:
  TOrlimoFormula& Last() { return *Current; }

  // Makes room for one more element on the last line. The new line is started only when
  // something follows, so a full line followed by a line break gains no empty line.
  TOrlimoFormula& Room() {
    if (Last().Count() >= kMaxLineElements) NewLine();
    return Last();
  }

  // The dictionary entry of an id in a math run; nullptr for an unknown id and for the text-
  // section markers, which come from text containers only (one named in a math run would open
  // a section the file does not hold). A file names the same few hundred ids again and again,
  // so each slot keeps the last id looked up in it.
  const TOrlimoElement* MathEntry(int32_t id) {
    TKnownEntry& known = KnownEntries[(static_cast<uint32_t>(id) * 2654435761u) >> (32 - KnownEntryBits)];
    if (!known.Looked || known.Id != id) {
      const TOrlimoElement* entry = DictionaryEntry(id);
      known = {id, true, entry && !IsTextSectionMarker(entry) ? entry : nullptr};
    }
    return known.Entry;
  }

  // The element a character becomes, as AddChar makes it; made once for each character.
  const TElementFields& CharElement(char c, bool inText) {
    std::optional<TElementFields>& made = CharElements[(inText ? 256 : 0) + static_cast<unsigned char>(c)];
    if (!made) made = CharFields(c, inText);
    return *made;
  }

  void ReadMath(pugi::xml_node math) {
    for (pugi::xml_node child : math.children()) {
      if (child.type() != pugi::node_element) continue;
      if (NameIs(child, "element")) {
        const pugi::xml_attribute id = AttributeNoCase(child, "id");
        const int value = id ? ReadId(id.value()) : 0;
        // Ids of 0 or less are never written for dictionary markers; they mean "use char".
        if (value > 0)
          AddMathId(value);
        else
          TypeMath(Decode(AttributeNoCase(child, "char").value(), false));
      } else if (NameIs(child, "newline")) {
        NewLine();
      }
    }
  }

  // A character typed in a math run may still make a text-section marker (see MathEntry).
  void DropTextMarker(TOrlimoFormula& line, const TOrlimoElement* added) {
    if (added && IsTextSectionMarker(added)) line.DeleteElement(line.IndexOfObject(added));
  }

  // A text container and everything below it, in document order. Walked without recursion:
  // a foreign file may nest deeper than the stack allows.
  void ReadText(pugi::xml_node text) {
    AddTextMarker(true);
    pugi::xml_node node = text.first_child();
    while (node) {
      Visit(node);
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node != text && !node.next_sibling()) node = node.parent();
      if (node == text) break;
      node = node.next_sibling();
    }
    AddTextMarker(false);
  }

  // One node inside a text container. A nested text node is plain prose: sections do not nest.
  void Visit(pugi::xml_node node) {
    switch (node.type()) {
      case pugi::node_element:
        if (NameIs(node, "br")) {
          NewLine();
        } else if (const int level = TitleNodeLevel(node)) {
          StartTitle(level);
        }
        break;
      case pugi::node_pcdata:
        AddTextChars(Decode(node.value(), node == CutNode));
        break;
      case pugi::node_cdata: {
        std::string_view raw = node.value();  // no references inside
        if (Utf8 && node == CutNode) raw.remove_suffix(CutUtf8Tail(raw));
        AddTextChars(Utf8 ? text::Utf8ToAnsi(raw) : std::string(raw));
        break;
      }
      default:
        break;
    }
  }

  TOrlimoFormulaList& Document;
  TOrlimoFormula* Current = nullptr;  // the last line, where elements go
  const bool Utf8;
  const pugi::xml_node CutNode;
  // The text-section markers, looked up once: the dictionary does not change while a file is read.
  const TOrlimoElement* const TextOpen;
  const TOrlimoElement* const TextClose;
  struct TKnownEntry {
    int32_t Id = 0;
    bool Looked = false;
    const TOrlimoElement* Entry = nullptr;
  };
  static constexpr int KnownEntryBits = 10;
  std::array<TKnownEntry, size_t{1} << KnownEntryBits> KnownEntries{};
  std::array<std::optional<TElementFields>, 512> CharElements;  // typed, then in a text section
};

// A document exactly as this program writes it, read straight from its bytes without
// building a tree: the declaration this program writes, the root, math runs of element and
// newline nodes, text containers of character data with line breaks and title nodes, all of
// them complete. Anything else (another encoding, comments, other names or spellings, single
// quotes, carriage returns, a file cut short, ...) makes Read answer false, and the file is
// then read through the tree, which knows every way a file may be written. Both ways give
// the same document for any file this walker takes.
class TWrittenFileWalker {
 public:
  TWrittenFileWalker(TDocumentReader& reader, std::string_view xml) : Reader(reader), Xml(xml) {}

  bool Read() {
    constexpr std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    if (!Skip(declaration)) return false;
    SkipBlanks();
    if (!Skip("<orlimo>")) return false;
    Reader.Begin();
    for (;;) {
      SkipBlanks();
      if (Skip("</orlimo>")) break;
      if (!Skip("<")) return false;
      const std::string_view name = Name();
      SkipBlanks();
      const bool empty = Skip("/>");
      if (!empty && !Skip(">")) return false;
      if (name == "math") {
        if (!empty && !ReadMath()) return false;
      } else if (name == "text") {
        Reader.AddTextMarker(true);
        if (!empty && !ReadText()) return false;
        Reader.AddTextMarker(false);
      } else {
        return false;
      }
    }
    SkipBlanks();
    Reader.EndLine();
    return Pos == Xml.size();
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

  bool Skip(std::string_view text) {
    if (Xml.substr(Pos, text.size()) != text) return false;
    Pos += text.size();
    return true;
  }

  void SkipBlanks() {
    while (Pos < Xml.size() && IsBlank(Xml[Pos])) ++Pos;
  }

  // A name of lower-case letters and digits that starts with a letter, as XML names must
  // (empty when there is none).
  std::string_view Name() {
    const auto letter = [&](size_t at) { return at < Xml.size() && Xml[at] >= 'a' && Xml[at] <= 'z'; };
    const auto digit = [&](size_t at) { return at < Xml.size() && Xml[at] >= '0' && Xml[at] <= '9'; };
    const size_t start = Pos;
    if (!letter(Pos)) return {};
    while (letter(Pos) || digit(Pos)) ++Pos;
    return Xml.substr(start, Pos - start);
  }

  // The attributes of a start tag up to its "/>" (the walker reads no other element nodes):
  // the raw values of the first "id" and "char". False when the tag is not of the written form.
  bool EmptyElementAttributes(std::optional<std::string_view>& id, std::optional<std::string_view>& chars) {
    for (;;) {
      const size_t before = Pos;
      SkipBlanks();
      if (Skip("/>")) return true;
      if (Pos == before) return false;  // attributes are set apart by blanks
      const std::string_view name = Name();
      if (name.empty() || !Skip("=\"")) return false;
      const size_t end = Xml.find('"', Pos);
      if (end == std::string_view::npos) return false;
      const std::string_view value = Xml.substr(Pos, end - Pos);
      // The tree turns blanks other than spaces in values into spaces, refuses "<", and ends
      // a value at a zero byte.
      if (value.find_first_of(std::string_view("\t\n\r<\0", 5)) != std::string_view::npos) return false;
      Pos = end + 1;
      if (name == "id" && !id) id = value;
      else if (name == "char" && !chars) chars = value;
    }
  }

  // The two element nodes this program writes most, read in one go: '<element id="N" />'
  // with N of up to nine digits (answers N), and '<element char="C" />' with C one printable
  // ASCII character other than '&' (answers -C). Anything else answers 0 and leaves the tag to
  // be read attribute by attribute.
  int WrittenElement() {
    const size_t start = Pos;
    int answer = 0;
    if (Skip("<element id=\"")) {
      int value = 0;
      const size_t digits = Pos;
      while (Pos < Xml.size() && Xml[Pos] >= '0' && Xml[Pos] <= '9' && Pos - digits < 9) value = value * 10 + (Xml[Pos++] - '0');
      if (Pos > digits && Skip("\"")) answer = value;
    } else if (Skip("<element char=\"") && Pos + 1 < Xml.size() && Xml[Pos + 1] == '"') {
      const char c = Xml[Pos];
      if (c >= ' ' && c < 127 && c != '&' && c != '"' && c != '<') answer = -c;
      Pos += 2;
    }
    if (answer != 0) {
      SkipBlanks();
      if (Skip("/>")) return answer;
    }
    Pos = start;
    return 0;
  }

  bool ReadMath() {
    for (;;) {
      SkipBlanks();
      if (const int written = WrittenElement(); written > 0) {
        Reader.AddMathId(written);
        continue;
      } else if (written < 0) {
        const char c = static_cast<char>(-written);
        Reader.TypeMath(std::string_view(&c, 1));
        continue;
      }
      if (Skip("</math>")) return true;
      if (!Skip("<")) return false;
      const std::string_view name = Name();
      if (name == "element") {
        std::optional<std::string_view> id, chars;
        if (!EmptyElementAttributes(id, chars)) return false;
        // As the tree's walk reads it: ids of 0 or less (or none) mean "use char".
        const int value = id ? ReadId(std::string(*id).c_str()) : 0;
        if (value > 0)
          Reader.AddMathId(value);
        else if (chars)
          Reader.TypeMath(Reader.Decode(*chars));
      } else if (name == "newline") {
        SkipBlanks();
        if (!Skip("/>")) return false;
        Reader.NewLine();
      } else {
        return false;
      }
    }
  }

  // The content of a text container, or of a title node in it, up to its end tag.
  bool ReadText() {
    std::vector<std::string_view> open = {"text"};
    for (;;) {
      const size_t lt = Xml.find('<', Pos);
      if (lt == std::string_view::npos) return false;
      const std::string_view chars = Xml.substr(Pos, lt - Pos);
      if (chars.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return false;
      // Character data of blanks only is left out, as the tree leaves it out.
      if (chars.find_first_not_of(" \t\n") != std::string_view::npos) Reader.AddTextChars(Reader.Decode(chars));
      Pos = lt + 1;
      if (Skip("/")) {
        if (Name() != open.back() || !Skip(">")) return false;
        open.pop_back();
        if (open.empty()) return true;
        continue;
      }
      const std::string_view name = Name();
      SkipBlanks();
      const bool empty = Skip("/>");
      if (!empty && !Skip(">")) return false;
      if (name == "br" && empty) {
        Reader.NewLine();
      } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '4') {
        Reader.StartTitle(name[1] - '0');
        if (!empty) open.push_back(name);
      } else {
        return false;
      }
    }
  }

  TDocumentReader& Reader;
  const std::string_view Xml;
  size_t Pos = 0;
};

// A math blank at the end of a line carries nothing. The reader drops them as each line is
// done; the old flat format also adds to lines that were there before.
void DropBlanksAtLineEnds(TOrlimoFormulaList& document) {
  for (int i = 0; i < document.Count(); ++i) {
    TOrlimoFormula& line = *document.Lines(i);
    while (!line.Empty() && line.GetElement(line.Count() - 1)->Id == SpaceId) line.DeleteElement(line.Count() - 1);
  }
}

pugi::xml_node LastNodeInDocumentOrder(pugi::xml_node node) {
  while (node.last_child()) node = node.last_child();
  return node;
}

// The bytes are parsed where they stand (and changed by that); one more byte of room saves
// copying them.
void LoadDocumentXml(TOrlimoFormulaList& document, std::string bytes) {
  if (bytes.empty()) {
    document.Clear();
    document.AddLine();
    return;
  }
  if (TDocumentReader reader(document, true, {}); TWrittenFileWalker(reader, bytes).Read()) return;
  // Bytes are parsed as they are (no conversion guessed from the declaration) and references
  // are left for DecodeXmlText: only the declared encoding decides what the bytes mean.
  pugi::xml_document xml;
  const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_declaration;
  // Ended by a zero, as pugixml ends its own copy, so that text running into the end keeps
  // its last character.
  bytes += '\0';
  const pugi::xml_parse_result result = xml.load_buffer_inplace(bytes.data(), bytes.size(), options, pugi::encoding_utf8);

  // On an error the tree holds what was parsed before it. Its last node may be unfinished:
  // an element whose start tag was cut (its attribute values may be cut too) is dropped, and
  // text that ran into the end loses a broken-off reference or character.
  pugi::xml_node cutNode;
  if (!result) {
    pugi::xml_node last = LastNodeInDocumentOrder(xml);
    if (last.type() == pugi::node_element &&
        (result.status == pugi::status_bad_start_element || result.status == pugi::status_bad_attribute)) {
      last.parent().remove_child(last);
    } else if (last.type() == pugi::node_pcdata || last.type() == pugi::node_cdata) {
      cutNode = last;
    }
  }

  const pugi::xml_node root = xml.document_element();
  if (!root) return;
  if (std::strcmp(root.name(), "OrlimoFile") == 0) {
    TDocumentReader(document, false, cutNode).ReadLegacy(root);
    DropBlanksAtLineEnds(document);
  } else if (NameIs(root, "orlimo")) {
    // Only a declaration before the root counts.
    std::string_view encoding;
    for (pugi::xml_node node = xml.first_child(); node != root; node = node.next_sibling())
      if (node.type() == pugi::node_declaration) {
        encoding = node.attribute("encoding").value();
        break;
      }
    TDocumentReader(document, encoding == "UTF-8", cutNode).ReadOrlimo(root);
  }
}

}  // namespace

void TOrlimoFormulaList::LoadFromString(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 1);  // the parser's end mark
  LoadDocumentXml(*this, std::move(bytes.append(text)));
}

namespace {

// The whole rest of a stream, read in blocks rather than a character at a time.
std::string ReadAll(std::istream& stream) {
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return std::move(bytes).str();
}

// A file whose size is known is read in one piece; anything else in blocks.
std::string ReadFile(std::ifstream& in) {
  const std::streamoff size = in.seekg(0, std::ios::end).tellg();
  in.seekg(0);
  if (size <= 0 || !in) {
    in.clear();
    return ReadAll(in);
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size) + 1);  // the parser's end mark
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (!in.bad()) in.clear();  // a file that shrank meanwhile: what was there
  return bytes;
}

}  // namespace

void TOrlimoFormulaList::LoadFromStream(std::istream& stream) { LoadDocumentXml(*this, ReadAll(stream)); }

bool TOrlimoFormulaList::LoadFromFile(const std::filesystem::path& fileName) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string bytes = ReadFile(in);
  if (in.bad()) return false;
  LoadDocumentXml(*this, std::move(bytes));
  return true;
}

}  // namespace orlimo
