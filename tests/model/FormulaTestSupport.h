#pragma once
// Lines and documents for the formula tests, written compactly: characters are typed as
// keys would type them (a quotation mark opens or closes a text section, also across
// lines), and a few named elements stand in angle brackets because their markers are
// Latin-1 characters or longer than one character:
//   <mat> </mat> matrix   <col> <row> its separators   <blk> </blk> block   <end> 362
//   <sin> sine   <times> 55
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"

namespace orlimo::test {

inline const std::vector<std::pair<std::string, int32_t>>& NamedElements() {
  static const std::vector<std::pair<std::string, int32_t>> named = {
      {"<mat>", ids::Matrix},  {"</mat>", MakeElementId(ids::Matrix, mkClose)},
      {"<col>", ids::MatrixColumnSep}, {"<row>", ids::MatrixRowSep},
      {"<blk>", ids::Block},   {"</blk>", ids::BlockClose},
      {"<end>", ids::ExpressionEnd}, {"<sin>", 112},
      {"<times>", ids::Times},
  };
  return named;
}

// Appends the notation to a line; inText carries a text section over line ends.
inline void Type(TOrlimoFormula& line, std::string_view text, bool& inText) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      const std::string_view name = text.substr(i, close - i + 1);
      bool found = false;
      for (const auto& [token, id] : NamedElements()) {
        if (token == name) {
          if (!line.AddElement(id)) throw std::runtime_error("fixture lacks " + token);
          found = true;
        }
      }
      if (!found) throw std::runtime_error("unknown element " + std::string(name));
      i = close;
    } else if (text[i] == '"') {
      line.AddElement(inText ? -4 : -3);
      inText = !inText;
    } else {
      line.AddChar(text[i], inText);
    }
  }
}

inline std::unique_ptr<TOrlimoFormula> MakeLine(std::string_view text) {
  auto line = std::make_unique<TOrlimoFormula>();
  bool inText = false;
  Type(*line, text, inText);
  return line;
}

inline std::unique_ptr<TOrlimoFormulaList> MakeDocument(const std::vector<std::string>& lines) {
  auto document = std::make_unique<TOrlimoFormulaList>();
  bool inText = false;
  for (const std::string& text : lines) Type(*document->AddLine(), text, inText);
  return document;
}

// A line's text in the same notation (markers of one character that have a name shown by it).
inline std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    bool named = false;
    for (const auto& [token, id] : NamedElements()) {
      const TOrlimoElement* entry = ElementDictionary[ElementDictionary.IndexOfId(id)];
      if (entry && entry->Marker.size() == 1 && entry->Marker[0] == c) {
        shown += token;
        named = true;
        break;
      }
    }
    if (!named) shown += c;
  }
  return shown;
}

inline std::vector<std::string> Texts(const TOrlimoFormulaList& document) {
  std::vector<std::string> texts;
  for (int i = 0; i < document.Count(); ++i) texts.push_back(Shown(document.Lines(i)->GetText(0)));
  return texts;
}

}  // namespace orlimo::test
