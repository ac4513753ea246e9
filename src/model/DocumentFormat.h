#pragma once
// Texts of the document format that the windows need besides loading and saving a document
// (TOrlimoFormulaList::LoadFrom... / SaveTo...): the text-section wrapper of pasted prose.
#include <string>
#include <string_view>

#include "model/OrlimoFormula.h"

namespace orlimo {

// 8-bit text to XML-safe text: bytes of 128 and above and the five XML specials become
// decimal character references (bytes 130-140, 145-156 and 159 by their Unicode character,
// the others by their byte value). The wrapper's reader turns them back into the same bytes.
std::string XmlEncodeAnsi(std::string_view text);

// Prose in the text-section wrapper (declared "iso-8859-1": read as 8-bit bytes); text must
// already be XML-safe, with <br/> as line breaks.
std::string WrapAsTextSection(std::string_view xmlText);

// Plain clipboard text as the document XML of a text section. Lines end at CR LF, LF or CR
// (a break after the last line starts no further line); wrapWidth > 0 breaks long lines
// (special paste); a line at least maxLineWidth long becomes "..." (maxLineWidth <= 0: no
// limit). Every line is followed by a line break, so the closing marker gets a line of its own.
std::string PlainTextToClipboardXml(std::string_view plainText, int wrapWidth, int maxLineWidth);

// The XML with which a formula is pasted at (line, column) of a document: its text as prose
// when the element at the caret, not the first of its line, is a prose character or a
// closing text marker; otherwise the formula as a one-line document (as SaveToString writes
// it; empty for an empty formula).
std::string FormulaPasteXml(const TOrlimoFormulaList& document, int line, int column,
                            const TOrlimoFormula& formula);

}  // namespace orlimo
