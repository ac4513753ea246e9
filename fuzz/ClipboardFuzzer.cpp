// Pasted plain text and formulas pasted at a caret: the texts the clipboard paths build load
// as the prose or the formula they carry. Input: a wrap width byte, a line limit byte, text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "model/DocumentFormat.h"

namespace orlimo::fuzz {
namespace {

// What the prose of a text should read as: line breaks and control characters gone,
// no-break spaces as blanks.
std::string ExpectedProse(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) continue;
    out += c == '\xA0' ? ' ' : c;
  }
  return out;
}

std::string Prose(const TOrlimoFormulaList& document) {
  std::string out;
  for (int i = 0; i < document.Count(); ++i)
    for (const TOrlimoElement* e : document.Lines(i)->Elements())
      if (IsTextChar(e)) out += e->Marker;
  return out;
}

void CheckPlainText(std::string_view text, int width, int maxLineWidth) {
  TOrlimoFormulaList document;
  document.LoadFromString(PlainTextToClipboardXml(text, width, maxLineWidth));
  CheckLoadedDocument(document);
  const TOrlimoFormula& first = *document.Lines(0);
  const TOrlimoFormula& last = *document.Lines(document.Count() - 1);
  Check(!first.Empty() && IsTextOpen(first.GetElement(0)), "pasted text opens a section");
  if (!text.empty()) {
    Check(document.Count() >= 2, "pasted text ends with a line break");
    Check(last.Count() == 1 && IsTextClose(last.GetElement(0)), "the last line only closes the section");
  }
  if (maxLineWidth == 0) Check(Prose(document) == ExpectedProse(text), "every pasted character arrives");
  if (width > 0 && (maxLineWidth == 0 || width < maxLineWidth))
    for (int i = 0; i < document.Count(); ++i) {
      int prose = 0;
      for (const TOrlimoElement* e : document.Lines(i)->Elements()) prose += IsTextChar(e) ? 1 : 0;
      Check(prose <= width, "special paste breaks lines at the width");
    }
  CheckSaveAndReload(document, text.size() * 31 + static_cast<size_t>(width));

  // The first characters typed as a formula, pasted inside that prose and at its start.
  TOrlimoFormulaList holder;
  TOrlimoFormula& formula = *holder.AddLine();
  for (char c : text.substr(0, 64)) formula.AddChar(c, false);
  for (const int column : {0, 2}) {
    const std::string xml = FormulaPasteXml(document, 0, column, formula);
    TOrlimoFormulaList pasted;
    pasted.LoadFromString(xml);
    CheckLoadedDocument(pasted);
    const TOrlimoElement* atCaret = first.IndexAtPos(column) > 0 ? first.ElementAtPos(column) : nullptr;
    if (IsTextChar(atCaret) || IsTextClose(atCaret)) {
      Check(Prose(pasted) == ExpectedProse(formula.GetText(0)), "a formula pasted in prose arrives as its text");
    } else {
      // Control characters are never written.
      auto expected = Content(holder);
      std::erase_if(expected, [](const auto& element) {
        return std::any_of(element.second.begin(), element.second.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 32; });
      });
      Check(Content(pasted) == expected, "a formula pasted in math arrives as its elements");
    }
  }
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  fuzz::LoadDictionaryOnce();
  if (size < 2) return 0;
  const int width = data[0] % 24;                // 0: ordinary paste
  const int maxLineWidth = data[1] % 4 == 0 ? 0 : data[1];  // 0: no limit
  fuzz::CheckPlainText(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), width, maxLineWidth);
  return 0;
}
