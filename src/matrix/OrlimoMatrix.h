#pragma once
// TOrlimoMatrix: a matrix (element 160) as rows of cells, read from and written to the one
// line a document keeps it on: the opening marker, the cells of each row separated by the
// column separator (313), the rows separated by the row separator (314), the closing marker.
// Rows and columns count from 1.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/OrlimoFormula.h"

namespace orlimo {

class TOrlimoMatrix {
 public:
  TOrlimoMatrix() = default;
  TOrlimoMatrix(const TOrlimoMatrix&) = delete;
  TOrlimoMatrix& operator=(const TOrlimoMatrix&) = delete;

  // The opening marker of the line the matrix was last read from (not owned): it names the
  // matrix for whoever keeps records of it. None for a new matrix.
  TOrlimoElement* MatrixElement = nullptr;
  int MinColumnWidth() const { return MinWidth; }
  // Widths not above 0 become 1.
  void SetMinColumnWidth(int width) { MinWidth = width > 0 ? width : 1; }

  // (rows, columns); 0 x 0 for a matrix without rows.
  std::pair<int, int> GetDimensions() const;
  int RowCount() const { return static_cast<int>(Rows.size()); }
  int ColumnCount() const { return Rows.empty() ? 0 : Rows.front()->Count(); }
  // Cuts rows and columns at their ends, or adds empty ones there; false for a size below 1.
  bool SetDimensions(int rows, int columns);
  // nullptr out of range.
  TOrlimoFormula* CellAt(int row, int column) const;

  // No rows, no MatrixElement, MinColumnWidth 1.
  void Clear();
  // Becomes a copy of source: its cells (new elements), MatrixElement and MinColumnWidth.
  void CopyMatrix(const TOrlimoMatrix& source);

  // index 0 appends; 1..rows (columns) inserts before that row (column). A row needs a
  // first row to take its width from.
  bool InsertCellRow(int index);
  bool InsertCellColumn(int index);
  bool DeleteCellRow(int index);
  bool DeleteCellColumn(int index);

  // Reads a line that is one matrix, from its opening marker to its closing partner; false
  // (nothing changed) for anything else. A matrix nested in a cell stays whole in that cell,
  // and a row longer than the first widens the matrix: nothing of the line is lost.
  bool ReadFromFormula(const TOrlimoFormula& formula);
  // The linear form of the block of rowCount x columnCount cells from (row, column); -1 as a
  // count runs to the last row or column. nullptr when the block does not lie in the matrix
  // or the dictionary lacks the matrix's markers.
  std::unique_ptr<TOrlimoFormula> WriteToFormula(int row, int column, int rowCount, int columnCount) const;
  std::unique_ptr<TOrlimoFormula> WriteToFormula() const { return WriteToFormula(1, 1, -1, -1); }

  // The longest cell text of a column, at least MinColumnWidth; -1 for no such column.
  int ColumnWidth(int column) const;
  // Each row's cells padded to their column's width, joined by the column separator's marker.
  std::vector<std::string> RowTexts() const;

  // Where a cell starts, in columns from the opening marker's first column, on the line the
  // matrix was read from (or, for a new or reshaped matrix, on the line it writes). A cell a
  // short row of that line lacks starts where the row's last cell ends. -1 out of range.
  int CellOffset(int row, int column) const;
  // The cell that holds a column counted the same way: a separator belongs to the cell after
  // it, the opening marker to the first cell, anything from the closing marker on to the last.
  // None for a matrix without rows or a negative offset.
  std::optional<std::pair<int, int>> CellAtOffset(int offset) const;

 private:
  std::unique_ptr<TOrlimoFormulaList> EmptyRow(int cells) const;
  // The line read no longer describes the cells once rows or columns come or go.
  void Reshaped() { Written.clear(); }
  // How many cells the line gave a row (all of them once reshaped).
  int WrittenCells(int row) const;
  template <typename F>
  void ForEachWrittenCell(F&& visit) const;

  std::vector<std::unique_ptr<TOrlimoFormulaList>> Rows;
  std::vector<int> Written;  // cells per row on the line read; empty: every row full
  int MinWidth = 1;
};

}  // namespace orlimo
