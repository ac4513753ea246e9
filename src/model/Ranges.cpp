/*
 * Answers range questions over a document of formula lines for the editor: where the matrix around
 * an element starts and ends, whether a selection splits a matrix or a block, and where the block
 * around a caret lies. MatrixAt treats a matrix as lying within one line, from an opening marker
 * to the partner FindPartner reports; a block may span lines, from a Block element to a BlockClose
 * element. Column arguments are turned into element indexes with IndexAtPos, and block bounds are
 * reported back as columns with PosOfIndex. TRange checks a range and resolves its -1 indexes
 * before CutsMatrix and CutsBlock walk it.
 */
#include "model/Ranges.h"

#include <algorithm>
#include <stdexcept>

namespace orlimo {
namespace {

constexpr int32_t MatrixCloseId = MakeElementId(ids::Matrix, mkClose);

// Any of the four matrix markers counts, separators included, so CutsMatrix also notices a range
// that starts or ends inside a matrix.
bool IsMatrixMarker(const TOrlimoElement* e) {
  return e->Id == ids::Matrix || e->Id == MatrixCloseId || e->Id == ids::MatrixColumnSep ||
         e->Id == ids::MatrixRowSep;
}

// The elements firstIndex in firstLine up to lastIndex (exclusive) in lastLine, whole lines
// between; -1, a column beyond the line's end, stands for the line's count.
class TRange {
 public:
  TRange(const TOrlimoFormulaList& document, int firstLine, int lastLine, int lastIndex, int firstIndex)
      : Document(document), FirstLine(firstLine), LastLine(lastLine) {
    const TOrlimoFormula* first = document.Lines(firstLine);
    const TOrlimoFormula* last = document.Lines(lastLine);
    // Indexes from -1 through the line's count pass; the count itself means the line's end. A line
    // of 5 elements accepts -1 to 5 and rejects 6.
    const auto outside = [](int index, const TOrlimoFormula* line) { return index < -1 || index > line->Count(); };
    if (!first || !last || outside(firstIndex, first) || outside(lastIndex, last))
      throw std::invalid_argument("Incorrect parameters");
    FirstIndex = firstIndex < 0 ? first->Count() : firstIndex;
    LastIndex = lastIndex < 0 ? last->Count() : lastIndex;
  }

  const TOrlimoFormulaList& Document;
  int FirstLine, LastLine;
  int Begin(int line) const { return line == FirstLine ? FirstIndex : 0; }
  // Lines strictly between the first and the last are taken whole.
  int End(int line) const { return line == LastLine ? LastIndex : Document.Lines(line)->Count(); }

 private:
  int FirstIndex = 0;
  int LastIndex = 0;
};

}  // namespace

TMatrixRange MatrixAt(const TOrlimoFormulaList& document, int line, int index) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || index < 0) return {};
  // Scans leftward from the element, clamped to the last one, for an opening marker whose partner
  // is at or after index, so a matrix that closes before index is passed over. Opening at 2 and
  // partner at 7 gives Start 2 and Count 6.
  for (int i = std::min(index, f->Count() - 1); i >= 0; --i) {
    if ((*f)[i]->Id != ids::Matrix) continue;
    const int close = f->FindPartner(i, false);
    if (close >= index) return {true, line, i, close - i + 1};
  }
  return {};
}

TMatrixRange MatrixAtPos(const TOrlimoFormulaList& document, int line, int column) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f) return {};
  return MatrixAt(document, line, f->IndexAtPos(column));
}

TMatrixRange FindMatrix(const TOrlimoFormulaList& document, int line, int index, bool backward) {
  if (!document.Lines(line)) return {};
  if (!backward) {
    // Forward: from index on the starting line, a negative index taken as 0, then whole later
    // lines; the first opening marker found is resolved by MatrixAt.
    for (int l = line; l < document.Count(); ++l) {
      const TOrlimoFormula& f = *document.Lines(l);
      for (int i = l == line ? std::max(index, 0) : 0; i < f.Count(); ++i)
        if (f[i]->Id == ids::Matrix) return MatrixAt(document, l, i);
    }
  } else {
    for (int l = line; l >= 0; --l) {
      const TOrlimoFormula& f = *document.Lines(l);
      // Backward: only elements before index on the starting line, then whole earlier lines from
      // their end.
      for (int i = (l == line ? std::min(index, f.Count()) : f.Count()) - 1; i >= 0; --i)
        if (f[i]->Id == ids::Matrix) return MatrixAt(document, l, i);
    }
  }
  return {};
}

bool CutsMatrix(const TOrlimoFormulaList& document, int firstLine, int lastLine, int lastIndex, int firstIndex) {
  const TRange range(document, firstLine, lastLine, lastIndex, firstIndex);
  for (int l = firstLine; l <= lastLine; ++l) {
    const TOrlimoFormula& f = *document.Lines(l);
    const int end = range.End(l);
    for (int i = range.Begin(l); i < end; ++i) {
      // Each matrix marker in the range is resolved to its matrix; the range cuts it unless it
      // starts exactly at the opening and reaches past the closing within this line's part. A
      // contained matrix is skipped whole: range 3 to 10 with a matrix at 4 of Count 5 sets i to
      // 8, and the loop goes on at 9.
      if (!IsMatrixMarker(f[i])) continue;
      const TMatrixRange matrix = MatrixAt(document, l, i);
      if (!matrix.Found) continue;  // a marker of no matrix: nothing to cut
      if (matrix.Start != i || matrix.Start + matrix.Count > end) return true;
      i = matrix.Start + matrix.Count - 1;
    }
  }
  return false;
}

bool CutsBlock(const TOrlimoFormulaList& document, int firstLine, int lastLine, int lastIndex, int firstIndex) {
  const TRange range(document, firstLine, lastLine, lastIndex, firstIndex);
  int open = 0;
  for (int l = firstLine; l <= lastLine; ++l) {
    const TOrlimoFormula& f = *document.Lines(l);
    for (int i = range.Begin(l), end = range.End(l); i < end; ++i) {
      // Blocks are counted as a depth: a close with no open before it in the range, or opens left
      // over at the end, mean the range holds only one end of a block.
      if (f[i]->Id == ids::Block) {
        ++open;
      } else if (f[i]->Id == ids::BlockClose) {
        if (open == 0) return true;
        --open;
      }
    }
  }
  return open != 0;
}

bool IsInsideBlock(const TOrlimoFormulaList& document, int line, int column) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || column < 0) return false;
  // A column at or past the text's end starts from the last element; otherwise the element at the
  // column is itself checked.
  const int start = column >= f->TextLength() ? f->Count() - 1 : f->IndexAtPos(column);
  // The nearest block marker at or before the caret decides: an opening means inside, a closing
  // means the caret follows a finished block.
  for (int l = line; l >= 0; --l) {
    const TOrlimoFormula& g = *document.Lines(l);
    for (int i = l == line ? start : g.Count() - 1; i >= 0; --i) {
      if (g[i]->Id == ids::Block) return true;
      if (g[i]->Id == ids::BlockClose) return false;
    }
  }
  return false;
}

std::unique_ptr<TOrlimoFormulaList> CopyBlock(const TOrlimoFormulaList& document, int line, int index) {
  const TOrlimoFormula* f = document.Lines(line);
  const TOrlimoElement* opening = f ? f->GetElement(index) : nullptr;
  if (!opening || opening->Id != ids::Block) return nullptr;
  auto block = std::make_unique<TOrlimoFormulaList>();
  // Each document line gets its own line in the copy, starting at index on the first; each element
  // is appended before it is tested, so the first closing marker is included and ends the copy.
  for (int l = line; l < document.Count(); ++l) {
    const TOrlimoFormula& g = *document.Lines(l);
    TOrlimoFormula& copy = *block->AddLine();
    for (int i = l == line ? index : 0; i < g.Count(); ++i) {
      if (copy.AppendCopy(*g[i])->Id == ids::BlockClose) return block;
    }
  }
  return block;  // never closed: everything to the document's end
}

TBlockRange FindBlockAround(const TOrlimoFormulaList& document, int line, int column) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || column < 0) return {};
  int at = f->IndexAtPos(column);
  // A column past the line's end becomes the line's count, the position after its last element.
  if (at < 0) at = f->Count();

  TBlockRange block;
  // Searches backward for the opening; the outer loop stops after the line where it was found.
  for (int l = line; l >= 0 && block.StartLine < 0; --l) {
    const TOrlimoFormula& g = *document.Lines(l);
    for (int i = (l == line ? std::min(at, g.Count() - 1) : g.Count() - 1); i >= 0; --i) {
      if (g[i]->Id == ids::Block) {
        block.StartLine = l;
        block.StartColumn = g.PosOfIndex(i);
        break;
      }
      // A closing marker between the opening and the caret means the caret lies after a finished
      // block; only one exactly at the caret still counts as this block's end.
      if (g[i]->Id == ids::BlockClose && !(l == line && i == at)) return {};
    }
  }
  if (block.StartLine < 0) return {};
  for (int l = line; l < document.Count(); ++l) {
    const TOrlimoFormula& g = *document.Lines(l);
    // The search starts at the caret's element, so a closing marker at the caret is found here.
    for (int i = l == line ? at : 0; i < g.Count(); ++i) {
      if (g[i]->Id == ids::BlockClose) {
        block.EndLine = l;
        block.EndColumn = g.PosOfIndex(i);
        block.Found = true;
        return block;
      }
    }
  }
  return {};
}

bool IsValidPosition(const TOrlimoFormulaList& document, int line, int column, bool checkEnd) {
  const TOrlimoFormula* f = document.Lines(line);
  if (!f || column < 0) return false;
  // An empty line allows column 0 only; otherwise any non-negative column, capped at the text
  // length (end included) only when checkEnd is set.
  if (f->Empty()) return column == 0;
  return !checkEnd || column <= f->TextLength();
}

}  // namespace orlimo
