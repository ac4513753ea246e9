/*
 * The matrix command loads one line of a document and walks its elements. For each Matrix element
 * it copies the span up to the closing partner into a formula, reads that formula with
 * TOrlimoMatrix, and prints the rows as tab-separated cell texts. A successfully printed matrix is
 * stepped over whole, so matrices nested in its cells are not printed separately.
 */
#include "MatrixCommand.h"

#include <climits>
#include <ostream>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "matrix/OrlimoMatrix.h"
#include "model/OrlimoFormula.h"
#include "text/Cp1252.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec Options[] = {{"--line", true}};

void PrintGrid(std::ostream& out, const TOrlimoMatrix& matrix) {
  // Rows and columns are counted from 1 up to their counts inclusive.
  for (int r = 1; r <= matrix.RowCount(); ++r) {
    for (int c = 1; c <= matrix.ColumnCount(); ++c)
      out << (c > 1 ? "\t" : "") << text::AnsiToUtf8(matrix.CellAt(r, c)->GetText(0));
    out << '\n';
  }
  out << '\n';
}

int Run(const TOptions& options, TToolContext& context) {
  TOrlimoFormulaList document;
  const TOrlimoFormula* line = LoadDocumentLine(options, context, document);
  if (!line) return ExitUnusable;
  int printed = 0;
  for (int i = 0; i < line->Count(); ++i) {
    if ((*line)[i]->Id != ids::Matrix) continue;
    // A partner index below i is treated as no closing partner.
    const int close = line->FindPartner(i, false);
    if (close < i) continue;  // never closed: no matrix, and none inside it either
    TOrlimoFormula formula;
    // Copies the opening and closing elements and everything between them: with i = 3 and close =
    // 7, five elements.
    formula.CopyFrom(*line, i, TCopyMode::Copy, close - i + 1);
    TOrlimoMatrix matrix;
    // When the span does not read as a matrix, the loop goes on at i + 1, so a matrix nested
    // inside it is still tried.
    if (!matrix.ReadFromFormula(formula)) continue;
    PrintGrid(context.Out, matrix);
    ++printed;
    // Only after a printed matrix does the loop jump past its closing element.
    i = close;  // a matrix inside a cell is part of that cell
  }
  return printed > 0 ? ExitFound : ExitNothing;
}

}  // namespace

const TCommand MatrixCommand = {
    "matrix",
    "--line N FILE",
    "print each matrix of line N (from 0) of the document FILE as a grid: one output line\n"
    "per row, the texts of its cells separated by tabs, and an empty line after each matrix.\n"
    "A matrix inside a cell is printed as part of that cell's text. Exit status 1 when the\n"
    "line holds no matrix",
    Options,
    Run,
};

}  // namespace orlimo::tool
