/*
 * Holds the shared formula buffers and copies document ranges into them. FormulaBuffers hands out
 * whatever set InstallFormulaBuffers last installed, or a function-local set when none is
 * installed. CopyRangeToBuffer copies elements as they are. CopySelectionToBuffer first refuses
 * ranges that would cut a matrix or block, then copies and clears the title levels of text
 * sections left open. AdjustForText then edits the ends of a filled buffer before it is pasted
 * into a text section.
 */
#include "edit/FormulaBuffers.h"

#include <algorithm>

#include "model/Ranges.h"

namespace orlimo {

namespace {

// Not owned. Whoever installs a set must keep it alive while it is installed; installing nullptr
// switches back to the local set.
TFormulaBuffers* Installed = nullptr;

}  // namespace

int ElementIndexAt(const TOrlimoFormula& line, int column) {
  // The column is clamped to the line's text length, so a column beyond the end asks for the index
  // at the end.
  return line.IndexAtPos(std::min(column, line.TextLength()));
}

TFormulaBuffers& FormulaBuffers() {
  static TFormulaBuffers own;
  return Installed ? *Installed : own;
}

void InstallFormulaBuffers(TFormulaBuffers* buffers) { Installed = buffers; }

// Slot 4 gives "Buffer - 1" and slot 12 gives "Buffer - 9".
std::string BufferCaption(int slot) { return "Buffer - " + std::to_string(slot - FirstUserSlot + 1); }

bool CopyRangeToBuffer(const TOrlimoFormulaList& document, TOrlimoBuffer& buffer, const TTextRange& range, bool append) {
  const TOrlimoFormula* first = document.Lines(range.Start.Line);
  const TOrlimoFormula* last = document.Lines(range.End.Line);
  // Everything is checked before the buffer is cleared, so a refused range leaves the buffer as it
  // was.
  if (!first || !last || range.End.Line < range.Start.Line || range.Start.Column < 0 || range.End.Column < 0)
    return false;
  if (!append) buffer.Clear();
  // Makes sure there is a last line for the range's first line to continue. When appending, a
  // one-line range is added to the end of the existing last line.
  if (buffer.Empty()) buffer.AddLine();

  const int from = ElementIndexAt(*first, range.Start.Column);
  const int to = ElementIndexAt(*last, range.End.Column);
  TOrlimoFormula& target = *buffer.Lines(buffer.Count() - 1);
  if (first == last) {
    // Copies only the elements from index `from` up to `to`. For example, indexes 2 and 5 copy
    // three elements. When `to` is not past `from`, nothing is copied, but the call still
    // succeeds.
    if (to > from) target.CopyFrom(*first, from, TCopyMode::Copy, to - from);
    return true;
  }
  target.CopyFrom(*first, from, TCopyMode::Copy);
  for (int l = range.Start.Line + 1; l < range.End.Line; ++l)
    buffer.AddLine()->CopyFrom(*document.Lines(l), 0, TCopyMode::Copy);
  // A last line is added even when `to` is 0. A range ending at column 0 therefore still carries
  // its final line break as an empty line.
  TOrlimoFormula& end = *buffer.AddLine();
  if (to > 0) end.CopyFrom(*last, 0, TCopyMode::Copy, to);
  return true;
}

bool CopySelectionToBuffer(const TOrlimoFormulaList& document, TOrlimoBuffer& buffer, const TTextRange& selection,
                           bool append) {
  const TOrlimoFormula* first = document.Lines(selection.Start.Line);
  const TOrlimoFormula* last = document.Lines(selection.End.Line);
  if (!first || !last || selection.End.Line < selection.Start.Line || selection.Start.Column < 0 ||
      selection.End.Column < 0)
    return false;
  const int from = ElementIndexAt(*first, selection.Start.Column);
  const int to = ElementIndexAt(*last, selection.End.Column);
  // Both checks run before anything is copied, so a refusal leaves the buffer untouched.
  if (CutsMatrix(document, selection.Start.Line, selection.End.Line, to, from) ||
      CutsBlock(document, selection.Start.Line, selection.End.Line, to, from))
    return false;
  // The result is not checked here, because the same line and column tests have already passed
  // above.
  CopyRangeToBuffer(document, buffer, selection, append);

  // A title belongs to a whole section: a section cut open keeps no title in the copy.
  for (int l = 0; l < buffer.Count(); ++l) {
    const TOrlimoFormula& line = *buffer.Lines(l);
    for (int i = 0; i < line.Count(); ++i)
      if (IsTextOpen(line[i]) && !buffer.FindTextCloseForward(l, i + 1, true).Found) line[i]->TitleLevel = 0;
  }
  return true;
}

void AdjustForText(TOrlimoBuffer& buffer) {
  if (buffer.Empty()) return;
  TOrlimoFormula& first = *buffer.Lines(0);
  TOrlimoFormula& last = *buffer.Lines(buffer.Count() - 1);
  // The class says whether the content starts and ends inside text (2, 3), starts in
  // mathematics and ends in text (-1), the reverse (-2), or starts and ends in mathematics
  // (0, 1). Only the ends that are mathematics need a marker between them and the text.
  switch (buffer.ClassifyLines(0, buffer.Count() - 1, last.TextLength(), 0)) {
    // The content starts and ends in mathematics. A text-section marker already at either end is
    // removed; otherwise the marker -4 is inserted at the front and -3 is added at the back.
    case 0:
    case 1:
      if (IsTextOpen(first[0]))
        first.DeleteElement(0);
      else
        first.InsertElement(0, -4);
      if (IsTextClose(last[last.Count() - 1]))
        last.DeleteElement(last.Count() - 1);
      else
        last.AddElement(-3);
      break;
    // Only the start is mathematics, so only the front gets a marker.
    case -1:
      first.InsertElement(0, -4);
      break;
    case -2:
      last.AddElement(-3);
      break;
    default:
      break;
  }
}

}  // namespace orlimo
