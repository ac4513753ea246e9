#pragma once
// Matrices (element 160) and multi-line blocks (element 363): ranges that editing must not cut.
#include <memory>

#include "model/OrlimoFormula.h"

namespace orlimo {

struct TMatrixRange {
  bool Found = false;
  int Line = -1;
  int Start = -1;  // element index of the opening marker
  int Count = 0;   // elements up to and including the closing marker
};
TMatrixRange MatrixAt(const TOrlimoFormulaList& document, int line, int index);
TMatrixRange MatrixAtPos(const TOrlimoFormulaList& document, int line, int column);
TMatrixRange FindMatrix(const TOrlimoFormulaList& document, int line, int index, bool backward);

// Whether the range (firstIndex in firstLine up to lastIndex in lastLine, exclusive; the
// whole last line when lastIndex equals its count) cuts a matrix or a block. An index of -1
// (IndexAtPos of a column beyond the line's end) stands for the line's count. Throws
// std::invalid_argument("Incorrect parameters") for a line outside the document or another
// index outside 0..count.
bool CutsMatrix(const TOrlimoFormulaList& document, int firstLine, int lastLine, int lastIndex, int firstIndex);
bool CutsBlock(const TOrlimoFormulaList& document, int firstLine, int lastLine, int lastIndex, int firstIndex);

bool IsInsideBlock(const TOrlimoFormulaList& document, int line, int column);
// Copies of the block opening at (line, index) up to its closing marker; nullptr when no
// block opens there.
std::unique_ptr<TOrlimoFormulaList> CopyBlock(const TOrlimoFormulaList& document, int line, int index);
struct TBlockRange {
  bool Found = false;
  int StartLine = -1, StartColumn = -1, EndLine = -1, EndColumn = -1;
};
TBlockRange FindBlockAround(const TOrlimoFormulaList& document, int line, int column);

bool IsValidPosition(const TOrlimoFormulaList& document, int line, int column, bool checkEnd);

}  // namespace orlimo
